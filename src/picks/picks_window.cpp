/*
 * Opens the picks dialog, which the first show() builds, sizes and centres and later calls reuse.
 * A call that finds it hidden puts a new view inside, so tab, search and catalogue start afresh;
 * one that finds it visible only brings it to the front.
 */
#include "picks/picks_window.h"

#include "picks/pick_images.h"
#include "picks/picks_view.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

namespace tovlin {

PicksWindow::PicksWindow(Picks& picks, const LiveScores& scores, PickImages* images)
    : picks_(picks), scores_(scores), images_(images) {
  if (!images_) {
    ownImages_ = makePickImages();
    images_ = ownImages_.get();
  }
}

// Members are destroyed in reverse order of declaration: the dialog with its view goes before
// ownImages_, so the view does not outlive a loader made here.
PicksWindow::~PicksWindow() = default;

PicksView* PicksWindow::view() const { return view_; }

void PicksWindow::show() {
  if (!window_) {
    // A dialog gives Escape-to-close and the default button; the flags make it
    // an ordinary titled, closable, resizable window without a minimise button.
    window_ = std::make_unique<QDialog>(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                                     Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                                                     Qt::WindowMaximizeButtonHint);
    window_->setObjectName(QStringLiteral("picksWindow"));
    window_->setWindowTitle(QStringLiteral("Your teams & leagues"));
    window_->setSizeGripEnabled(false);
    auto* layout = new QVBoxLayout(window_.get());
    layout->setContentsMargins(0, 0, 0, 0);
    window_->resize(kWidth, kHeight);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
      QRect frame(QPoint(), QSize(kWidth, kHeight));
      frame.moveCenter(screen->availableGeometry().center());
      window_->move(frame.topLeft());
    }
  }
  if (!window_->isVisible()) {
    delete view_;
    view_ = new PicksView(picks_, scores_, images_, window_.get());
    window_->layout()->addWidget(view_);
  }
  // Read before show() makes it true, so that a window already open keeps its focus where it was.
  const bool fresh = !window_->isVisible();
  window_->show();
  window_->raise();
  window_->activateWindow();
  if (fresh) view_->focusSearch();
}

}  // namespace tovlin
