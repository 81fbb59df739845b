// Outside a libFuzzer build each fuzz target is an ordinary program that feeds it
// every file of the directories it is given, so the seeds (and any input that
// once failed, kept beside them) run with the plain suite.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
  int inputs = 0;
  for (int i = 1; i < argc; ++i) {
    const QFileInfo arg(QString::fromLocal8Bit(argv[i]));
    const QFileInfoList files = arg.isDir() ? QDir(arg.filePath()).entryInfoList(QDir::Files, QDir::Name)
                                            : QFileInfoList{arg};
    for (const QFileInfo& f : files) {
      QFile file(f.filePath());
      if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(f.filePath()));
        return 1;
      }
      const QByteArray bytes = file.readAll();
      LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
      ++inputs;
    }
  }
  std::printf("%d inputs replayed\n", inputs);
  return inputs > 0 ? 0 : 1;
}
