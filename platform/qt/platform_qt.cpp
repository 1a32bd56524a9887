#include <QBuffer>
#include <QClipboard>
#include <QDesktopServices>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImageReader>
#include <QPalette>
#include <QStyleFactory>
#include <QUrl>
#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/web_address.h"
#include "engine/core/collation.h"
#include "platform/qt/internal.h"
#include "platform/qt/text_codec.h"

namespace vek {

namespace {

Platform* gPlatform = nullptr;

// The faces the templates name ("MS Sans Serif", "Courier") were bitmap fonts without sizes below
// these, and the templates' layouts were made with them: smaller requests come out at these sizes,
// which keeps those layouts legible.
constexpr double kSansMinimumPoints = 8.0;
constexpr double kFixedMinimumPoints = 10.0;
// The size of the templates' dialog font, which maps to the desktop's own font size.
constexpr double kTemplateDialogPoints = 8.0;

bool isSansFace(std::string_view face) {
  // An empty face counts as sans, so a font description without a name gets the desktop's own
  // family.
  return face.empty() || equalNoCase(face, "MS Sans Serif") || equalNoCase(face, "MS Shell Dlg") ||
         equalNoCase(face, "Helv") || equalNoCase(face, "System");
}

bool isFixedFace(std::string_view face) {
  return equalNoCase(face, "Courier") || equalNoCase(face, "Courier New") ||
         equalNoCase(face, "Fixedsys");
}

// While the toolkit starts: its messages are kept back, and a fatal one (a display that cannot be
// reached, after a warning saying which) becomes one line and exit status 1 instead of an abort.
std::vector<std::string>* gStartupMessages = nullptr;
// The constructor replaces this with the last part of argv[0] and keeps pointing into that string.
const char* gProgramName = "vek";

void startupMessage(QtMsgType type, const QMessageLogContext&, const QString& message) {
  // Ordinary messages are collected, and the constructor prints them once the application is up.
  // After a fatal one they are dropped, and the single line below takes their place.
  if (type != QtFatalMsg) {
    if (gStartupMessages != nullptr) gStartupMessages->push_back(message.toStdString());
    return;
  }
  std::string why = "the display could not be reached";
  if (const char* display = std::getenv("DISPLAY"); display != nullptr && *display != '\0') {
    why += std::string(" (DISPLAY is ") + display + ")";
  }
  std::fprintf(stderr, "%s: cannot open a window: %s\n", gProgramName, why.c_str());
  // _Exit runs no destructors or exit handlers, so nothing touches the half-built application. It
  // need not flush streams either, hence the explicit flush.
  std::fflush(stderr);
  std::_Exit(1);
}

bool isSet(const char* name) {
  const char* value = std::getenv(name);
  // A variable set to an empty text counts as not set.
  return value != nullptr && *value != '\0';
}

}  // namespace

bool Platform::styleChosen(int argc, char** argv) {
  if (isSet("QT_STYLE_OVERRIDE")) return true;
  for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
    std::string_view arg = argv[i];
    if (arg.rfind("--", 0) == 0) arg.remove_prefix(1);
    if (arg == "-style" || arg.rfind("-style=", 0) == 0) return true;
  }
  return false;
}

std::string Platform::displayProblem() {
  // Any one of the three is enough: a toolkit platform chosen by name may need no display at all.
  if (isSet("QT_QPA_PLATFORM") || isSet("DISPLAY") || isSet("WAYLAND_DISPLAY")) return {};
  return "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
}

Platform::Platform(int& argc, char** argv, ResourceProvider& resources)
    : impl_(std::make_unique<Impl>()) {
  assert(gPlatform == nullptr && "one Platform at a time");
  impl_->resources = &resources;
  if (argc > 0 && argv[0] != nullptr) {
    const char* slash = std::strrchr(argv[0], '/');
    gProgramName = slash != nullptr ? slash + 1 : argv[0];
  }
  bool styled = styleChosen(argc, argv);
  std::vector<std::string> messages;
  gStartupMessages = &messages;
  QtMessageHandler previous = qInstallMessageHandler(startupMessage);
  impl_->app = std::make_unique<QApplication>(argc, argv);
  qInstallMessageHandler(previous);
  gStartupMessages = nullptr;
  for (const std::string& m : messages) std::fprintf(stderr, "%s\n", m.c_str());
  impl_->offscreen = QGuiApplication::platformName() == QLatin1String("offscreen");
  // One look on every desktop, and the same metrics in tests as on screen, unless the user
  // chose one.
  if (!styled) {
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) {
      QApplication::setStyle(fusion);
    }
  }
  QFont general = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  impl_->sansFamily = general.family();
  impl_->fixedFamily = fixed.family();
  if (general.pointSizeF() > 0) {
    impl_->fontScale = std::max(1.0, general.pointSizeF() / kTemplateDialogPoints);
  }
  impl_->arrow = Cursor(std::make_shared<Cursor::Impl>(Cursor::Impl{QCursor(Qt::ArrowCursor), {}}));
  impl_->current = impl_->arrow;
  gPlatform = this;
}

Platform::~Platform() {
  gPlatform = nullptr;
  qt::setTextCharset(Charset::windows1252);
  impl_->app.reset();
}

Platform& Platform::instance() {
  assert(gPlatform != nullptr);
  return *gPlatform;
}

ResourceProvider& Platform::resources() const {
  return *impl_->resources;
}

bool Platform::isOffscreen() const {
  return impl_->offscreen;
}

// Resources.

namespace {

std::vector<uint8_t> readResource(ResourceProvider& r, ResourceHandle h) {
  std::vector<uint8_t> bytes;
  // A null handle or a failed load gives empty bytes, which the callers treat as a missing
  // resource.
  if (h == nullptr || !r.load(h)) return bytes;
  uint32_t size = 0;
  if (const uint8_t* data = r.lock(h, &size)) {
    // The bytes are copied while the lock is held, so the result does not depend on the provider's
    // memory.
    bytes.assign(data, data + size);
    r.unlock(h);
  }
  // This pairs with load, not with lock, so it also runs when lock returned nothing.
  r.free(h);
  return bytes;
}

}  // namespace

std::vector<uint8_t> Platform::Impl::loadBytes(uint16_t type, uint16_t id) const {
  return readResource(*resources, resources->find(type, id));
}

std::vector<uint8_t> Platform::Impl::loadBytes(uint16_t type, std::string_view name) const {
  return readResource(*resources, resources->find(type, name));
}

void Platform::setTextCharset(Charset charset) {
  qt::setTextCharset(charset);
}

Charset Platform::textCharset() const {
  return qt::textCharset();
}

std::string Platform::loadString(uint16_t id) const {
  std::vector<uint8_t> bytes = impl_->loadBytes(resource_type::kString, id);
  std::string text(bytes.begin(), bytes.end());
  std::vector<uint8_t> named = impl_->loadBytes(resource_type::kString, kCharsetStringId);
  const Charset table =
      charsetNamed(std::string(named.begin(), named.end())).value_or(Charset::windows1252);
  if (table == qt::textCharset()) return text;
  return qt::fromUnicode(qt::toUnicode(text, table));
}

namespace {

QPixmap readPixmap(const std::vector<uint8_t>& bytes) {
  QPixmap pixmap;
  // Empty or undecodable data leaves the pixmap null, which is what loadPicture tests for.
  if (!bytes.empty()) pixmap.loadFromData(bytes.data(), static_cast<uint>(bytes.size()));
  return pixmap;
}

// The size a picture's file gives in its header, without decoding the picture; invalid when the
// bytes are no picture the toolkit reads.
QSize pictureSize(const std::vector<uint8_t>& bytes) {
  QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                            static_cast<qsizetype>(bytes.size()));
  QBuffer buffer(&data);
  QImageReader reader(&buffer);
  return reader.canRead() ? reader.size() : QSize();
}

// The resource name of a picture's version at scale n.
std::string sharperName(std::string_view name, int n) {
  return std::string(name) + "_" + std::to_string(n) + "X";
}

std::string numberedName(uint16_t id) {
  // A picture known by number gets a name for its sharper versions this way: id 101 at scale 2 is
  // looked up as "N101_2X".
  return "N" + std::to_string(id);
}

}  // namespace

std::shared_ptr<Bitmap::Impl> Platform::Impl::loadPicture(uint16_t type, uint16_t id,
                                                          std::string_view name) const {
  std::string own = name.empty() ? numberedName(id) : std::string(name);
  QPixmap base = readPixmap(name.empty() ? loadBytes(type, id) : loadBytes(type, name));
  if (base.isNull()) return nullptr;
  auto picture = std::make_shared<Bitmap::Impl>();
  picture->pixmap = base;
  // A version whose size is not n times the picture's would be drawn distorted: it is left out.
  // Its size is read from the file's header; the picture waits until it is drawn.
  for (int n : {2, 3}) {
    std::vector<uint8_t> bytes = loadBytes(type, sharperName(own, n));
    if (bytes.empty() || pictureSize(bytes) != base.size() * n) continue;
    picture->sharper.push_back(Bitmap::Impl::Version{n, std::move(bytes), {}});
  }
  return picture;
}

const QPixmap& Bitmap::Impl::Version::decoded() const {
  if (!bytes.empty()) {
    pixmap = readPixmap(bytes);
    pixmap.setDevicePixelRatio(scale);
    bytes = {};
  }
  return pixmap;
}

const QPixmap& Bitmap::Impl::forRatio(qreal ratio) const {
  if (ratio <= 1.0 || sharper.empty()) return pixmap;
  const Version* chosen = &sharper.back();
  for (const Version& v : sharper) {
    if (v.scale >= ratio) {
      chosen = &v;
      break;
    }
  }
  const QPixmap& drawn = chosen->decoded();
  return drawn.isNull() ? pixmap : drawn;
}

Bitmap Platform::loadBitmap(std::string_view name) const {
  return Bitmap(impl_->loadPicture(resource_type::kBitmap, 0, name));
}

Bitmap Platform::loadBitmap(uint16_t id) const {
  return Bitmap(impl_->loadPicture(resource_type::kBitmap, id, {}));
}

int Bitmap::versions() const {
  // The base picture counts as one version; an empty bitmap has none.
  return impl_ ? 1 + static_cast<int>(impl_->sharper.size()) : 0;
}

int Bitmap::width() const {
  return impl_ ? impl_->pixmap.width() : 0;
}
int Bitmap::height() const {
  return impl_ ? impl_->pixmap.height() : 0;
}

// A cursor group: the hot spot's x and y (16 bits each, little-endian), then the picture.
Cursor Platform::loadCursor(uint16_t groupId) const {
  std::vector<uint8_t> bytes = impl_->loadBytes(resource_type::kGroupCursor, groupId);
  // Beyond the four bytes of the hot spot there must be at least one byte of picture.
  if (bytes.size() <= 4) return {};
  // The low byte comes first: 0x10, 0x01 gives 0x0110, or 272.
  int x = bytes[0] | (bytes[1] << 8);
  int y = bytes[2] | (bytes[3] << 8);
  QPixmap pixmap;
  if (!pixmap.loadFromData(bytes.data() + 4, static_cast<uint>(bytes.size() - 4))) return {};
  // A hot spot must lie inside the picture, so 32 is refused for a width of 32. Neither value can
  // be negative, being put together from unsigned bytes.
  if (x >= pixmap.width() || y >= pixmap.height()) return {};
  return Cursor(std::make_shared<Cursor::Impl>(Cursor::Impl{QCursor(pixmap, x, y), Point{x, y}}));
}

QIcon Platform::Impl::loadIcon(uint16_t groupId) const {
  std::shared_ptr<Bitmap::Impl> picture = loadPicture(resource_type::kGroupIcon, groupId, {});
  if (picture == nullptr) return {};
  QIcon icon(picture->pixmap);
  // The desktop picks among them by size: each version at its own size in pixels.
  for (const Bitmap::Impl::Version& v : picture->sharper) {
    QPixmap p = v.decoded();
    if (p.isNull()) continue;
    p.setDevicePixelRatio(1.0);
    icon.addPixmap(p);
  }
  return icon;
}

Point Cursor::hotSpot() const {
  return impl_ ? impl_->hotSpot : Point{};
}

Cursor Platform::arrowCursor() const {
  return impl_->arrow;
}

void Platform::setCursor(const Cursor& cursor) {
  if (cursor.isNull()) return;
  // The cursor is recorded even if no window is found to show it on, so currentCursor reports the
  // last one asked for.
  impl_->current = cursor;
  QWidget* target = impl_->mouseWindow.data();
  // The window under mouseWindow comes first, then that of the topmost modal dialog, and last the
  // active window. A dialog on the stack may have no implementation object, hence the null test.
  if (target == nullptr && !impl_->modalStack.empty()) {
    Dialog::Impl* d = impl_->modalStack.back()->impl();
    if (d != nullptr) target = d->window;
  }
  if (target == nullptr) target = QApplication::activeWindow();
  if (target != nullptr) target->setCursor(cursor.impl()->cursor);
}

Cursor Platform::currentCursor() const {
  return impl_->current;
}

// Window classes.

void Platform::registerWindowClass(std::string_view className, uint16_t iconGroupId) {
  // The first registration of a name wins, and names are compared without regard to case, so a
  // second one with another icon has no effect.
  if (impl_->findClass(className) != nullptr) return;
  impl_->classes.push_back({std::string(className), iconGroupId});
}

bool Platform::isWindowClassRegistered(std::string_view className) const {
  return impl_->findClass(className) != nullptr;
}

const Platform::Impl::WindowClass* Platform::Impl::findClass(std::string_view name) const {
  for (const WindowClass& c : classes) {
    if (equalNoCase(c.name, name)) return &c;
  }
  return nullptr;
}

// Fonts.

QFont Platform::Impl::mapFont(std::string_view face, double points, int weight, bool italic,
                              bool underline) const {
  QFont f;
  double minimum = 0;
  if (isSansFace(face)) {
    f.setFamily(sansFamily);
    f.setStyleHint(QFont::SansSerif);
    minimum = kSansMinimumPoints;
  } else if (isFixedFace(face)) {
    f.setFamily(fixedFamily);
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    minimum = kFixedMinimumPoints;
  } else {
    f.setFamily(qt::toUnicode(face));
  }
  if (points <= 0) points = minimum > 0 ? minimum : kTemplateDialogPoints;
  f.setPointSizeF(std::max(points, minimum) * fontScale);
  if (weight > 0) f.setWeight(static_cast<QFont::Weight>(std::clamp(weight, 100, 900)));
  f.setItalic(italic);
  f.setUnderline(underline);
  return f;
}

Font Platform::createFont(const FontDesc& desc) const {
  // Logical units were pixels of a 96-dpi screen: 72 / 96 points each. A cell height includes
  // the internal leading, about a fifth of it for the faces the templates name.
  double points = 0;
  // A negative height is the character height without the leading: -12 gives 9 points, while a
  // cell height of 20 gives 20 * 0.8 * 0.75 = 12. A height of 0 leaves points at 0, and mapFont
  // then chooses the size.
  if (desc.height < 0) points = -static_cast<double>(desc.height) * 72.0 / 96.0;
  if (desc.height > 0) points = desc.height * 0.8 * 72.0 / 96.0;
  QFont f = impl_->mapFont(desc.face, points, desc.weight, desc.italic, desc.underline);
  return Font(std::make_shared<Font::Impl>(Font::Impl{f}));
}

namespace {

TextMetrics metricsOf(const QFont& font) {
  QFontMetrics m(font);
  return TextMetrics{m.height(),  m.ascent(),           m.descent(),
                     m.leading(), m.averageCharWidth(), m.maxWidth()};
}

}  // namespace

TextMetrics Font::metrics() const {
  return impl_ ? metricsOf(impl_->font) : TextMetrics{};
}

int Font::textWidth(std::string_view text) const {
  // The width is the advance, where the next character would start, and not the extent of the
  // inked pixels.
  return impl_ ? QFontMetrics(impl_->font).horizontalAdvance(qt::toUnicode(text)) : 0;
}

// Colours.

namespace {

// Where the desktop gives a selection outside the focus no colour of its own, a paler one:
// mostly the background with some of the highlight, under the ordinary text colour.
bool inactiveSelectionIsDerived(const QPalette& p) {
  return p.color(QPalette::Inactive, QPalette::Highlight) ==
         p.color(QPalette::Active, QPalette::Highlight);
}

QColor derivedInactiveHighlight(const QPalette& p) {
  QColor h = p.color(QPalette::Active, QPalette::Highlight);
  QColor b = p.color(QPalette::Active, QPalette::Base);
  // Two fifths highlight and three fifths background: a channel with highlight 0 and base 255
  // becomes 765 / 5 = 153.
  auto mix = [](int highlight, int base) { return (highlight * 2 + base * 3) / 5; };
  return QColor(mix(h.red(), b.red()), mix(h.green(), b.green()), mix(h.blue(), b.blue()));
}

}  // namespace

Color Platform::sysColor(SysColor which) const {
  // The palette is read at each call, so a change of desktop colours shows up the next time a
  // colour is asked for.
  QPalette p = QApplication::palette();
  switch (which) {
    case SysColor::inactiveHighlight:
      return qt::fromQColor(inactiveSelectionIsDerived(p)
                                ? derivedInactiveHighlight(p)
                                : p.color(QPalette::Inactive, QPalette::Highlight));
    case SysColor::inactiveHighlightText:
      // The test is the same one that chose the background, so the two colours belong together:
      // ordinary text on the derived pale colour, or the desktop's own pair.
      return qt::fromQColor(inactiveSelectionIsDerived(p)
                                ? p.color(QPalette::Active, QPalette::Text)
                                : p.color(QPalette::Inactive, QPalette::HighlightedText));
    case SysColor::link:
      return qt::fromQColor(p.color(QPalette::Active, QPalette::Link));
    case SysColor::window:
      return qt::fromQColor(p.color(QPalette::Active, QPalette::Base));
    case SysColor::windowText:
      return qt::fromQColor(p.color(QPalette::Active, QPalette::Text));
    case SysColor::highlight:
      return qt::fromQColor(p.color(QPalette::Active, QPalette::Highlight));
    case SysColor::highlightText:
      return qt::fromQColor(p.color(QPalette::Active, QPalette::HighlightedText));
    case SysColor::buttonFace:
      return qt::fromQColor(p.color(QPalette::Active, QPalette::Window));
    case SysColor::buttonText:
      return qt::fromQColor(p.color(QPalette::Active, QPalette::WindowText));
    case SysColor::grayText:
      return qt::fromQColor(p.color(QPalette::Disabled, QPalette::Text));
  }
  // Reached just for a value that none of the cases covers.
  return {};
}

namespace qt {

QColor toQColor(Color c) {
  return QColor(c.red, c.green, c.blue);
}
Color fromQColor(const QColor& c) {
  // Color has no transparency, so the alpha channel is dropped.
  return Color{static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()),
               static_cast<uint8_t>(c.blue())};
}

}  // namespace qt

// Clipboard.

void Platform::setClipboardText(std::string_view text) {
  QGuiApplication::clipboard()->setText(qt::toDisplay(text));
}

std::string Platform::clipboardText() const {
  return qt::fromDisplay(QGuiApplication::clipboard()->text());
}

// The shell.

namespace {

// The longest argument the desktop's launcher (xdg-open, started by the system) can be given:
// Linux takes at most 32 pages of 4 KiB for one argument, its closing zero byte included.
constexpr qsizetype kLauncherLimit = 32 * 4096 - 1;

bool isAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; });
}

// The bytes beyond ASCII percent-encoded, each byte of a character as "%XX".
void appendPercentEncoded(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80) {
      out += c;
    } else {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 15];
    }
  }
}

// The URI an openable IRI in UTF-8 stands for (RFC 3987): the host of an http, https or ftp
// address in its ASCII form, and every other character beyond ASCII percent-encoded. False for
// text that is not valid UTF-8, or a host without an ASCII form.
bool uriOfIri(std::string_view iri, std::string& uri) {
  uri.clear();
  if (isAscii(iri)) {
    uri = iri;
    return true;
  }
  const QByteArray bytes(iri.data(), static_cast<qsizetype>(iri.size()));
  if (QString::fromUtf8(bytes).toUtf8() != bytes) return false;
  const size_t colon = iri.find(':');
  size_t hostBegin = colon + 1, hostEnd = colon + 1;
  if (iri.substr(colon + 1, 2) == "//") {
    const size_t authority = colon + 3;
    const size_t end = std::min(iri.find_first_of("/?#", authority), iri.size());
    const size_t at = iri.rfind('@', end - 1);
    hostBegin = at != std::string_view::npos && at >= authority ? at + 1 : authority;
    const size_t port = iri.find(':', hostBegin);
    hostEnd = port != std::string_view::npos && port < end ? port : end;
  }
  appendPercentEncoded(uri, iri.substr(0, hostBegin));
  const std::string_view host = iri.substr(hostBegin, hostEnd - hostBegin);
  if (isAscii(host)) {
    uri += host;
  } else {
    const QByteArray ace = QUrl::toAce(QString::fromUtf8(host.data(), qsizetype(host.size())));
    if (ace.isEmpty()) return false;
    uri += ace.toStdString();
  }
  appendPercentEncoded(uri, iri.substr(hostEnd));
  return true;
}

}  // namespace

bool Platform::shellOpen(std::string_view address, std::string* why) {
  auto fail = [why](const std::string& reason) {
    if (why != nullptr) *why = reason;
    return false;
  };
  // The address may come from the datafile: the browser and the tools hold it to the same rule.
  if (!isOpenableAddress(address)) {
    return fail("Only web addresses (http, https, ftp) and mail addresses (mailto) are opened.");
  }
  std::string text(address);
  if (qt::textCharset() == Charset::utf8 && !uriOfIri(address, text)) {
    return fail("It is not a valid address.");
  }
  QUrl url(qt::toUnicode(text), QUrl::TolerantMode);
  // The launcher gets the address as one argument, in its encoded form.
  const qsizetype length = url.toEncoded().size();
  if (length > kLauncherLimit) {
    return fail("It is too long for the desktop's launcher: " + std::to_string(length) +
                " characters, where it takes at most " + std::to_string(kLauncherLimit) + ".");
  }
  if (impl_->shell) return impl_->shell(text) || fail("The desktop could not open it.");
  if (impl_->offscreen) return fail("There is no desktop to open it on.");
  if (!url.isValid()) return fail("It is not a valid address.");
  return QDesktopServices::openUrl(url) ||
         fail("The desktop has no program to open it (is xdg-open installed?).");
}

void Platform::setShellHandler(ShellHandler handler) {
  impl_->shell = std::move(handler);
}

void Platform::beep() {
  // Each request is counted, whether or not the desktop makes a sound.
  ++impl_->beeps;
  QApplication::beep();
}

int Platform::beepCount() const {
  return impl_->beeps;
}

}  // namespace vek
