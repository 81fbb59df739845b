#pragma once
// The view layer in one include.
//
// A view is a pure function from records (and, when it needs one, the
// environment) to a ui::View, an immutable tree:
//
//   ui::View pill(const LiveGame& g) {
//     return ui::HStack(8, ui::VAlign::Center, {
//              ui::Circle().fill(QColor("#ff3b30")).frame(6, 6),
//              ui::Text(g.localCode + " v " + g.visitorCode)
//                  .font(ui::Font::rounded(13, ui::FontWeight::Semibold)).lineLimit(1),
//              g.subtitle.isEmpty() ? ui::Empty() : ui::Text(g.subtitle).lineLimit(1),
//            })
//         .padding(ui::Edges{8, 14, 8, 14})
//         .background(ui::Capsule().fill(QColor("#2c2c2e")));
//   }
//
// Layout follows the proposal protocol: a parent proposes a size per axis (a
// number; 0 = smallest; ui::Infinity = largest; nothing = ideal), the child
// answers its size, the parent places it. Test views as rectangles:
//
//   ui::FakeTextMeasurer m;
//   auto r = ui::layout(pill(game), {400, 100}, m);
//   QCOMPARE(r.findText("IND v AUS")->frame.height(), 15.6);
//
// Paint or screenshot with ui::renderToImage(view, {400, 240}, 2). Show it live
// in a ui::Host (ui/host.h, target tovlin_ui_host).
//
// Reading the environment: `ui::EnvironmentReader([](const ui::Environment& e) {...})`.
// Your own keys: a struct with `using Value = T; static Value defaultValue();`,
// set with `.environment<Key>(v)`, read with `e.get<Key>()`.
//
// State (pops, springs, transitions, scroll offsets) lives in the host's
// AnimationStore keyed by `.id(...)` paths; images live in the process-wide
// ImageCache. Views never hold either.

#include "ui/activity_indicator.h"
#include "ui/custom_layout.h"
#include "ui/environment.h"
#include "ui/fake_text_measurer.h"
#include "ui/font.h"
#include "ui/geometry.h"
#include "ui/image.h"
#include "ui/layout.h"
#include "ui/lazy_stack.h"
#include "ui/paint.h"
#include "ui/readers.h"
#include "ui/render.h"
#include "ui/scroll_view.h"
#include "ui/shape.h"
#include "ui/stack.h"
#include "ui/symbol.h"
#include "ui/text.h"
#include "ui/view.h"
