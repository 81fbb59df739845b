/*
 * Keeps at most one message box and refills it for each result, so a new outcome replaces the one
 * on screen. The box is not modal to the caller: show() returns at once and the button's click
 * handler opens the page later. The prompt owns the box, which has no parent widget, and deletes
 * it if it is still up.
 */
#include "app/update_prompt.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QPushButton>

namespace tovlin {

UpdatePrompt::UpdatePrompt(OpenUrl openUrl, QObject* parent)
    : QObject(parent), openUrl_(openUrl ? std::move(openUrl) : OpenUrl(&QDesktopServices::openUrl)) {}

UpdatePrompt::~UpdatePrompt() { delete box_; }

QString UpdatePrompt::text(const UpdateResult& r) {
  switch (r.kind) {
    case UpdateResult::Kind::upToDate:
      return QStringLiteral("You're up to date");
    case UpdateResult::Kind::available:
      return QStringLiteral("Version %1 is available").arg(r.feed.version);
    case UpdateResult::Kind::noInformation:
      return QStringLiteral("No update information is available");
    case UpdateResult::Kind::failed:
      break;
  }
  return r.error;
}

void UpdatePrompt::show(const UpdateResult& r) {
  if (!box_) {
    box_ = new QMessageBox;
    // Closing destroys the box and box_ turns null, so the next show() builds a new one.
    box_->setAttribute(Qt::WA_DeleteOnClose);
  }
  QMessageBox* box = box_;
  // A reused box still carries the buttons of the previous result.
  for (QAbstractButton* b : box->buttons()) box->removeButton(b);

  box->setWindowTitle(QStringLiteral("tovlin"));
  box->setText(text(r));
  box->setInformativeText(r.kind == UpdateResult::Kind::available ? r.feed.notes : QString());
  box->setIcon(r.kind == UpdateResult::Kind::failed ? QMessageBox::Warning : QMessageBox::Information);
  if (r.kind == UpdateResult::Kind::available && isWebUrl(r.feed.url)) {
    QPushButton* open = box->addButton(QStringLiteral("Open Download Page"), QMessageBox::AcceptRole);
    // Copied for the handler, since r may be gone by the time of the click.
    const QUrl url = r.feed.url;
    connect(open, &QPushButton::clicked, this, [this, url] { openUrl_(url); });
    box->addButton(QStringLiteral("Later"), QMessageBox::RejectRole);
    box->setDefaultButton(open);
  } else {
    box->addButton(QMessageBox::Ok);
  }
  box->show();
  box->raise();
  box->activateWindow();
}

}  // namespace tovlin
