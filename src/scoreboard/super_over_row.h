#pragma once
// One super-over line under a score: score and overs, or a note instead.

#include <QString>
#include <QUuid>

#include <optional>

namespace tovlin {

struct SuperOverRow {
  // Fresh for every row made, so rows are never matched across rebuilds.
  QUuid id = QUuid::createUuid();
  QString score;
  QString overs;
  std::optional<QString> noteText;

  SuperOverRow(QString score, QString overs, std::optional<QString> noteText = std::nullopt)
      : score(std::move(score)), overs(std::move(overs)), noteText(std::move(noteText)) {}
};

}  // namespace tovlin
