#pragma once
// The small window that tells the outcome of an update check.

#include "app/update_checker.h"

#include <QPointer>

#include <functional>

#include <QMessageBox>

namespace tovlin {

class UpdatePrompt : public QObject {
  Q_OBJECT

 public:
  using OpenUrl = std::function<bool(const QUrl&)>;

  // `openUrl` opens the release page; the default browser unless given.
  explicit UpdatePrompt(OpenUrl openUrl = {}, QObject* parent = nullptr);
  ~UpdatePrompt() override;

  // Shows `result`, reusing the window when one is already up.
  void show(const UpdateResult& result);

  QMessageBox* box() const { return box_; }

  // "You're up to date", "Version X is available" or the error's text.
  static QString text(const UpdateResult& result);

 private:
  OpenUrl openUrl_;
  QPointer<QMessageBox> box_;
};

}  // namespace tovlin
