/*
 * Builds the nodes behind in-memory and URL images. One node measures and paints a QImage; the
 * other stands for a URL and shows either a placeholder or a view built from the cached image. The
 * URL node resolves its child when measured, then on placement asks the cache to load at the size
 * now known, so a later layout can pick up the arrived pixels. Modifiers work on a copy of the
 * node, leaving views that share the old one unchanged.
 */
#include "ui/image.h"

#include "ui/image_cache.h"
#include "ui/node.h"

#include <QCoreApplication>

namespace tovlin::ui {

using namespace detail;

namespace {

class ImageNode final : public Node {
 public:
  bool memoized() const override { return false; }
  QImage image;
  qreal scale = 1;
  bool resizable = false;
  std::optional<ContentMode> mode;
  bool templ = false;

  NodeKind kind() const override { return NodeKind::Image; }
  // The same pixels: a copy of the same image, not an equal one decoded again.
  bool internable() const override { return true; }
  // The cast is unchecked: the other node must be an ImageNode too.
  bool sameParams(const Node& o) const override {
    const auto& n = static_cast<const ImageNode&>(o);
    return image.cacheKey() == n.image.cacheKey() && scale == n.scale && resizable == n.resizable &&
           mode == n.mode && templ == n.templ;
  }
  // The mode is left out, so nodes differing only in it share a hash and sameParams tells them
  // apart.
  size_t paramsHash() const override { return qHashMulti(0, image.cacheKey(), scale, resizable, templ); }
  void place(LayoutNode& out, const Proposal&, LayoutContext&) const override { out.imageKey = image.cacheKey(); }
  void paint(const LayoutNode& n, PaintContext& pc) const override {
    if (image.isNull() || n.frame.isEmpty()) return;
    QPainter& p = *pc.painter;
    if (!templ) {
      p.drawImage(n.frame, image);
      return;
    }
    QImage tinted = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    {
      // The inner scope ends this painter before the tinted image is drawn. SourceIn keeps the
      // image's alpha and replaces its colour, so a half-transparent pixel becomes the foreground
      // at half strength.
      QPainter tp(&tinted);
      tp.setCompositionMode(QPainter::CompositionMode_SourceIn);
      tp.fillRect(tinted.rect(), foreground(n.env).color(n.env.colorScheme()));
    }
    p.drawImage(n.frame, tinted);
  }

 protected:
  QSizeF measure(const Proposal& pr, LayoutContext&) const override {
    // Pixels to points: 200x100 pixels at scale 2 measure 100x50.
    const QSizeF natural = image.isNull() ? QSizeF(0, 0) : QSizeF(image.size()) / (scale > 0 ? scale : 1);
    if (!resizable) return natural;
    // An infinite offer counts as none, so the image never measures infinite.
    auto finite = [](std::optional<qreal> v) -> std::optional<qreal> {
      if (v && std::isinf(*v)) return std::nullopt;
      return v;
    };
    const std::optional<qreal> w = finite(pr.width), h = finite(pr.height);
    if (!mode) return {w.value_or(natural.width()), h.value_or(natural.height())};
    // Without a natural size there is no aspect ratio, and the division below would be by zero.
    if (natural.width() <= 0 || natural.height() <= 0) return {w.value_or(0), h.value_or(0)};
    const qreal aspect = natural.width() / natural.height();
    if (w && h) {
      // For aspect 2 offered 100x100, full width needs a height of 50, which fits: Fit gives
      // 100x50, while Fill takes the height and gives 200x100.
      const bool widthBound = (*w / aspect <= *h) == (*mode == ContentMode::Fit);
      return widthBound ? QSizeF(*w, *w / aspect) : QSizeF(*h * aspect, *h);
    }
    if (w) return {*w, *w / aspect};
    if (h) return {*h * aspect, *h};
    return natural;
  }
};

std::shared_ptr<ImageNode> copyOf(const View& v) {
  return std::make_shared<ImageNode>(static_cast<const ImageNode&>(*v.node()));
}

class AsyncImageNode final : public Node {
 public:
  AsyncImageNode(QUrl url, std::function<View(const Image&)> content, View placeholder, qreal scale)
      : url_(std::move(url)), content_(std::move(content)), placeholder_(std::move(placeholder)), scale_(scale) {}
  NodeKind kind() const override { return NodeKind::Reader; }
  bool paintsLike(const Node&) const override { return true; }  // what it shows is its child
  void place(LayoutNode& out, const Proposal& p, LayoutContext& ctx) const override {
    out.children.push_back(placeNode(*current(ctx), out.frame, p, ctx));
    // Requested here, where the drawn size is known, so the image decodes at that size.
    if (ctx.loadImages && QCoreApplication::instance() && ImageCache::isAllowed(url_)) {
      // A finite offer larger than the frame wins, so a 40-point placeholder offered 100 points
      // requests the image at 100.
      auto offered = [](std::optional<qreal> v, qreal placed) {
        return v && std::isfinite(*v) ? std::max(*v, placed) : placed;
      };
      const QSizeF drawn(offered(p.width, out.frame.width()), offered(p.height, out.frame.height()));
      ImageCache::instance().request(url_, drawn, ctx.env.displayScale());
    }
  }
  std::optional<qreal> explicitGuide(Guide g, QSizeF s, const Proposal& p, LayoutContext& ctx) const override {
    return current(ctx)->explicitGuide(g, s, p, ctx);
  }

 protected:
  QSizeF measure(const Proposal& p, LayoutContext& ctx) const override { return current(ctx)->size(p, ctx); }

 private:
  NodePtr current(LayoutContext& ctx) const {
    // What is shown changes as the image arrives: layouts keep nothing built
    // from the cache across a change of it (layout_cache.h).
    const SizeKey key = memoKey(this, ctx, Proposal());
    // The key uses an empty proposal, so measuring, guides and placement find the same child
    // whatever size is offered.
    auto it = ctx.builds.constFind(key);
    if (it != ctx.builds.constEnd()) {
      // A hit skips the build below, so the image is noted here again.
      if (ctx.imageUrls.contains(url_)) ctx.noteImage(url_);
      return it.value();
    }
    View v = placeholder_;
    if (QCoreApplication::instance() && ImageCache::isAllowed(url_)) {
      ImageCache& cache = ImageCache::instance();
      ctx.noteImage(url_);
      if (cache.state(url_) == ImageCache::State::Loaded && content_) v = content_(Image(cache.image(url_), scale_));
    }
    const NodePtr n = intern(v.node());
    ctx.builds.insert(key, n);
    return n;
  }

  QUrl url_;
  std::function<View(const Image&)> content_;
  View placeholder_;
  // Pixels per point of the loaded image, separate from the display scale used for the request.
  qreal scale_;
};

}  // namespace

Image::Image(const QImage& image, qreal scale) {
  auto n = std::make_shared<ImageNode>();
  n->image = image;
  n->scale = scale > 0 && std::isfinite(scale) ? scale : 1;
  node_ = n;
}

Image Image::resizable() const {
  auto n = copyOf(*this);
  n->resizable = true;
  Image out(*this);
  out.node_ = n;
  return out;
}

// Has no effect on the size until the image is also resizable.
Image Image::aspectRatio(ContentMode mode) const {
  auto n = copyOf(*this);
  n->mode = mode;
  Image out(*this);
  out.node_ = n;
  return out;
}

Image Image::renderingTemplate(bool on) const {
  auto n = copyOf(*this);
  n->templ = on;
  Image out(*this);
  out.node_ = n;
  return out;
}

const QImage& Image::image() const { return static_cast<const ImageNode&>(*node_).image; }

View AsyncImage(const QUrl& url, std::function<View(const Image&)> content, const View& placeholder, qreal scale) {
  return makeView(std::make_shared<AsyncImageNode>(url, std::move(content), placeholder, scale));
}

View AsyncImage(const QUrl& url, const View& placeholder, qreal scale) {
  return AsyncImage(url, [](const Image& i) -> View { return i.resizable().scaledToFit(); }, placeholder, scale);
}

}  // namespace tovlin::ui
