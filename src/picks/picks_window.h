#pragma once
// The "Your teams & leagues" window: created on first show and kept when
// closed. A window shown again after being closed gets a fresh PicksView (and
// so a fresh catalogue); one that is still visible keeps its view and state.

#include "picks/picks_view.h"

#include <QPointer>

#include <memory>

class QDialog;

namespace tovlin {

class LiveScores;
class PickImages;
class Picks;

class PicksWindow {
 public:
  static constexpr int kWidth = 420;
  static constexpr int kHeight = 600;

  // `picks` and `scores` must outlive the window. `images`, when given, must
  // too; otherwise the window makes its own loader.
  PicksWindow(Picks& picks, const LiveScores& scores, PickImages* images = nullptr);
  ~PicksWindow();
  PicksWindow(const PicksWindow&) = delete;
  PicksWindow& operator=(const PicksWindow&) = delete;

  // Shows, raises and activates the window.
  void show();

  // None before the first show().
  QDialog* window() const { return window_.get(); }
  // The current view; none before the first show().
  PicksView* view() const;

 private:
  Picks& picks_;
  const LiveScores& scores_;
  std::unique_ptr<PickImages> ownImages_;
  PickImages* images_;
  std::unique_ptr<QDialog> window_;
  QPointer<PicksView> view_;
};

}  // namespace tovlin
