// The strict reader every decoder goes through: exact integers, required and
// optional fields with their types, and the first failure sticking.

#include "core/json.h"

#include <QTest>

using namespace tovlin;

// QtTest runs a slot once per row of the table built by the slot of the same name ending in _data,
// so each case passes or fails under its own row name.
class TestJson : public QObject {
  Q_OBJECT

 private slots:
  void integersAreExact_data();
  void integersAreExact();
  void fieldCases_data();
  void fieldCases();
  void firstFailureSticks();
  void parseNamesWhereItStopped();
};

void TestJson::integersAreExact_data() {
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<bool>("isInt");
  QTest::addColumn<qint64>("value");
  QTest::newRow("small") << QByteArray("[42]") << true << qint64(42);
  QTest::newRow("negative") << QByteArray("[-7]") << true << qint64(-7);
  // 2^53 + 1 is the smallest positive integer a double cannot hold. It would round to
  // 9007199254740992, so this row fails if the number goes through a double on the way.
  QTest::newRow("above 2^53") << QByteArray("[9007199254740993]") << true << qint64(9007199254740993LL);
  QTest::newRow("int64 max") << QByteArray("[9223372036854775807]") << true << std::numeric_limits<qint64>::max();
  QTest::newRow("fraction") << QByteArray("[1.5]") << false << qint64(0);
  QTest::newRow("string") << QByteArray("[\"1\"]") << false << qint64(0);
  QTest::newRow("bool") << QByteArray("[true]") << false << qint64(0);
  QTest::newRow("null") << QByteArray("[null]") << false << qint64(0);
}

void TestJson::integersAreExact() {
  QFETCH(QByteArray, text);
  QFETCH(bool, isInt);
  QFETCH(qint64, value);
  const auto parsed = json::parse(text);
  // Every text in the table is valid JSON, so a row without an integer has to be turned down by
  // toInt64() and not by the parser.
  QVERIFY(parsed.ok());
  const auto v = json::toInt64(parsed->toArray().at(0));
  QCOMPARE(v.has_value(), isInt);
  if (isInt) QCOMPARE(*v, value);
}

void TestJson::fieldCases_data() {
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<bool>("fails");
  QTest::addColumn<QString>("named");  // the key the failure names
  QTest::newRow("all there") << QByteArray(R"({"id": 3, "name": "A", "note": null})") << false << QString();
  QTest::newRow("unknown keys ignored") << QByteArray(R"({"id": 3, "name": "A", "extra": [1]})") << false << QString();
  QTest::newRow("required absent") << QByteArray(R"({"name": "A"})") << true << QStringLiteral("id");
  QTest::newRow("required of another type") << QByteArray(R"({"id": "3", "name": "A"})") << true << QStringLiteral("id");
  QTest::newRow("required null") << QByteArray(R"({"id": null, "name": "A"})") << true << QStringLiteral("id");
  QTest::newRow("optional of another type") << QByteArray(R"({"id": 3, "name": "A", "note": 5})") << true
                                            << QStringLiteral("note");
}

void TestJson::fieldCases() {
  QFETCH(QByteArray, text);
  QFETCH(bool, fails);
  QFETCH(QString, named);
  const auto o = json::parseObject(text);
  QVERIFY(o.ok());
  json::ObjectReader r(*o);
  // The fields are read in the order id, name, note. Each failing row breaks just one of them, and
  // the message must contain that field's key.
  r.requiredInt(QStringLiteral("id"));
  r.requiredString(QStringLiteral("name"));
  const auto note = r.optionalString(QStringLiteral("note"));
  QCOMPARE(r.failed(), fails);
  // The passing rows have note as null or leave it out, and both must come back as no value and
  // not as a failure.
  if (fails) QVERIFY2(r.error().message.contains(named), qPrintable(r.error().message));
  else QVERIFY(!note.has_value());
}

void TestJson::firstFailureSticks() {
  json::ObjectReader r(QJsonObject{{QStringLiteral("b"), 2}});
  r.requiredString(QStringLiteral("a"));
  QVERIFY(r.failed());
  const QString first = r.error().message;
  // The object does hold 2 under b, but once a read has failed the later ones give a default, here
  // 0. Values are meaningful only while failed() is false.
  QCOMPARE(r.requiredInt(QStringLiteral("b")), qint64(0));
  QCOMPARE(r.error().message, first);
}

void TestJson::parseNamesWhereItStopped() {
  // The comma after 2 promises another element, which strict JSON does not allow before the
  // closing bracket.
  const auto bad = json::parse(QByteArray("{\"a\": [1, 2,]}"));
  QVERIFY(!bad.ok());
  QVERIFY(!bad.error().message.isEmpty());
  // An array is valid JSON but not an object, so parseObject() has to refuse what parse() accepts.
  QVERIFY(!json::parseObject(QByteArray("[1]")).ok());
}

QTEST_APPLESS_MAIN(TestJson)
#include "tst_json.moc"
