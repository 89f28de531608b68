/*
 * Shows a start failure in a plain xcb window with an OK button and blocks until it is closed.
 * showStartupErrorWindow opens a font; create then lays the text out for the pointer's monitor,
 * makes the window and its graphics contexts, sets the properties and maps it. run waits for
 * events: draw paints the lines and the button box that layOut left, and a closing key, a click on
 * the button, a close request or the window's destruction ends the loop. The result is false when
 * the window could not be made or the connection broke.
 */
#include "startup_error_window.h"

#include <unistd.h>
#include <xcb/xcb_icccm.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "common/utf8.h"
#include "core_font.h"
#include "monitor_centring.h"
#include "screen_info/x11_monitor_list.h"
#include "startup_error_text.h"
#include "text_wrap.h"
#include "x11/event_type.h"
#include "x11/xcb_reply.h"

namespace {

// The largest first: xfonts-base's Unicode fonts where installed, then the server's built-in
// "fixed" (ISO 8859-1), which every X server has.
const std::vector<std::string> fontNames = {
    "-misc-fixed-medium-r-normal--15-140-75-75-c-90-iso10646-1",
    "-misc-fixed-medium-r-semicondensed--13-120-75-75-c-60-iso10646-1",
    "fixed",
};
// WM_CLASS holds two strings, instance and class, each ended by a null. sizeof counts the inner
// null and the closing one, 18 bytes in all, where strlen would stop after the first string.
constexpr char windowClass[] = "pelvorin\0Dorvanex";
constexpr char buttonLabel[] = "OK";
// Lines hold about this many letters; the margins and the button are in font lines and letters.
constexpr int lineLetters = 72;
constexpr int margin = 16;
constexpr int buttonPadding = 6;
constexpr int minButtonLetters = 10;
// Left of the monitor's visible area for a window manager's frame (a title bar, borders).
constexpr int frameAllowance = 48;
// However narrow the screen, a line holds this many letters.
constexpr int fewestLineLetters = 16;
constexpr std::uint16_t buttonGrey = 0xe000;  // of 0xffff

constexpr xcb_keysym_t keysymSpace = 0x0020;
constexpr xcb_keysym_t keysymReturn = 0xff0d;
constexpr xcb_keysym_t keysymEscape = 0xff1b;
// The keypad's Enter has a keysym of its own, so it is tested besides Return.
constexpr xcb_keysym_t keysymKeypadEnter = 0xff8d;

// Wrapping, measuring and cutting work on whole code points, so a line is never split inside a
// UTF-8 sequence.
std::u32string utf32(const std::string& text) {
    std::vector<char32_t> decoded;
    common::decodeUtf8(text.data(), text.size(), decoded);
    return {decoded.begin(), decoded.end()};
}

struct Box {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    // The right and bottom edges are outside: a box at x 10 with width 5 holds 10 to 14.
    bool contains(int px, int py) const { return px >= x && px < x + width && py >= y && py < y + height; }
};

// Keeps references to the connection and the font, which must outlive it, but its own copies of
// the texts. The order is create, then run, and run only if create returned true; the destructor
// copes with a window that was only partly set up.
class ErrorWindow {
public:
    ErrorWindow(x11::Connection& connection, const CoreFont& font, const std::string& title,
                const runtime::StartFailure& failure, std::string_view executableName, InstallKind install)
        : _connection(connection),
          _font(font),
          _title(title),
          _failure(failure),
          _executableName(executableName),
          _install(install) {}
    ~ErrorWindow();

    bool create();
    // Until closed; false when the connection broke first.
    bool run();

private:
    // Lays the words out for a visible area of `room` (its width and height).
    void layOut(common::PhysicalSize room);
    // Reads _lineHeight and the button's height, so layOut must set both before calling it.
    int heightFor(std::size_t lines) const;
    void setProperties();
    void draw();
    bool closesOnKey(xcb_keycode_t keycode);
    std::uint32_t buttonPixel();

    x11::Connection& _connection;
    const CoreFont& _font;
    std::string _title;
    runtime::StartFailure _failure;
    std::string _executableName;
    InstallKind _install;
    std::string _text;  // the words drawn: the full text, or one with the path elided
    std::vector<std::u32string> _lines;
    int _lineHeight = 0;
    int _width = 0;
    int _height = 0;
    Box _button;
    xcb_window_t _window = 0;
    xcb_gcontext_t _textGc = 0;
    xcb_gcontext_t _buttonGc = 0;
    // Kept because draw switches the button context's foreground between this colour and black.
    std::uint32_t _buttonFace = 0;
    // Carries a press over to its release: both must fall on the button for a click to count.
    bool _pressedOnButton = false;
};

ErrorWindow::~ErrorWindow() {
    xcb_connection_t* c = _connection.get();
    // An id of 0 means never created, or for the window already gone, so only what still exists is
    // freed.
    if (_textGc != 0) xcb_free_gc(c, _textGc);
    if (_buttonGc != 0) xcb_free_gc(c, _buttonGc);
    if (_window != 0) xcb_destroy_window(c, _window);
    _connection.flush();
}

int ErrorWindow::heightFor(std::size_t lines) const {
    // With a line height of 17 and a button 27 high, three lines take 16 + 51 + 16 + 27 + 16 = 126
    // pixels.
    return margin + static_cast<int>(lines) * _lineHeight + margin + _button.height + margin;
}

void ErrorWindow::layOut(common::PhysicalSize room) {
    // Two pixels of leading keep one line's descenders off the next line's tall letters.
    _lineHeight = _font.ascent() + _font.descent() + 2;
    // The width of an n stands for an average letter where a size is given in letters.
    const int letter = _font.advance(U'n');
    const int labelWidth = _font.width(utf32(buttonLabel));
    // With 9-pixel letters and an 18-pixel label the minimum wins: 90 + 12 = 102.
    _button.width = std::max(labelWidth, minButtonLetters * letter) + 2 * buttonPadding;
    _button.height = _font.ascent() + _font.descent() + 2 * buttonPadding;
    // Can be negative on a tiny screen; the lower bound on textWidth below takes over then.
    const long roomWidth = room.width - frameAllowance - 2 * margin;
    const long roomHeight = room.height - frameAllowance;
    // With 9-pixel letters the wish is 648. A room 500 wide leaves 500 - 48 - 32 = 420, which
    // wins, and the width never falls below 144 (16 letters) or the button's width.
    const int textWidth = static_cast<int>(std::max<long>(std::min<long>(lineLetters * letter, roomWidth),
                                                          std::max(fewestLineLetters * letter, _button.width)));
    const auto advance = [this](char32_t c) { return _font.advance(c); };
    const auto wrapped = [&](const std::string& text) { return wrapText(utf32(text), textWidth, advance); };
    const auto fits = [&](const std::vector<std::u32string>& lines) { return heightFor(lines.size()) <= roomHeight; };

    // The full text is tried first; the path is shortened only when the wrapped lines are too
    // tall.
    _text = startupErrorText(_failure, _executableName, _install);
    _lines = wrapped(_text);
    if (!fits(_lines)) {
        // The most of the path that fits: its start and its end around an ellipsis.
        const std::string ellipsis = _font.has(U'\u2026') ? "\u2026" : "...";
        // Binary search on how much of the path to keep. fitting is the largest count seen to fit,
        // or 0 before one has; tooMany is the smallest seen or assumed not to.
        std::size_t fitting = 0;
        // The whole text's length serves as the upper bound: keeping that much is no shorter than
        // the text that has just failed.
        std::size_t tooMany = utf32(_text).size();
        // Stops when the two are neighbours. From 0 and 100 it tries 50, then 75 if 50 fitted or
        // 25 if it did not.
        while (tooMany - fitting > 1) {
            const std::size_t keep = fitting + (tooMany - fitting) / 2;
            // Each try wraps the text anew, because the height depends on where the lines break
            // and not just on the letter count.
            if (fits(wrapped(startupErrorText(_failure, _executableName, _install, keep, ellipsis)))) {
                fitting = keep;
            } else {
                tooMany = keep;
            }
        }
        // Built again because the last count tried need not be the one that fitted. A result of 0
        // was never tried, hence the cut by lines that follows.
        _text = startupErrorText(_failure, _executableName, _install, fitting, ellipsis);
        _lines = wrapped(_text);
        // A screen too small even for that: the lines that fit, the last one ending in the ellipsis.
        std::size_t lines = _lines.size();
        while (lines > 1 && heightFor(lines) > roomHeight) --lines;
        // At least one line stays, even where its height alone is more than the room.
        if (lines < _lines.size()) {
            _lines.resize(lines);
            // A reference into _lines, so it is taken after the resize and edits the line that
            // will be drawn.
            std::u32string& last = _lines.back();
            const std::u32string mark = utf32(ellipsis);
            while (!last.empty() && _font.width(last + mark) > textWidth) last.pop_back();
            // The mark is added after letters were dropped to make room for it, and also when none
            // are left.
            last += mark;
        }
    }
    int widest = 0;
    for (const std::u32string& line : _lines) widest = std::max(widest, _font.width(line));
    // Shrinks to the widest line, so a short message gets a narrow window, though never one
    // narrower than its button.
    _width = std::max(widest, _button.width) + 2 * margin;
    const int textHeight = static_cast<int>(_lines.size()) * _lineHeight;
    // The button sits at the right, below the text. draw and the click test both use this box, so
    // they agree on where it is.
    _button.x = _width - margin - _button.width;
    _button.y = margin + textHeight + margin;
    // Comes to the same sum as heightFor for these lines, so what passed the fit test is what the
    // window gets.
    _height = _button.y + _button.height + margin;
}

std::uint32_t ErrorWindow::buttonPixel() {
    xcb_connection_t* c = _connection.get();
    // The server answers with the closest colour the map can give and its pixel value, which
    // depends on the visual and so cannot be written as a constant.
    const auto reply = x11::takeReply(xcb_alloc_color_reply(
        c, xcb_alloc_color(c, _connection.screen()->default_colormap, buttonGrey, buttonGrey, buttonGrey), nullptr));
    if (!reply) return _connection.screen()->white_pixel;  // a full colour map: a white button
    return reply->pixel;
}

bool ErrorWindow::create() {
    xcb_connection_t* c = _connection.get();
    const xcb_screen_t* screen = _connection.screen();
    // Centred where the user is looking, as the keyboard itself would be, and fitted to that
    // monitor's visible area.
    common::PhysicalPoint pointer{0, 0};
    // Without an answer the pointer counts as being at 0,0.
    if (const auto reply =
            x11::takeReply(xcb_query_pointer_reply(c, xcb_query_pointer(c, _connection.root()), nullptr))) {
        pointer = {reply->root_x, reply->root_y};
    }
    const std::vector<plugins::MonitorDescription> monitors = plugins::x11Monitors(_connection, dpi::defaultDpi);
    const plugins::MonitorDescription* monitor = pointerMonitor(monitors, pointer);
    // The layout comes before the centring, which needs the final width and height. Without a
    // monitor the whole screen is the room.
    layOut(monitor ? monitor->work.size() : common::PhysicalSize{screen->width_in_pixels, screen->height_in_pixels});
    common::PhysicalPoint origin{0, 0};
    // With no centred place to be had, the window goes to the screen's top left corner.
    if (const std::optional<common::PhysicalPoint> centred =
            centredOnPointerMonitor(monitors, pointer, {_width, _height})) {
        origin = *centred;
    }
    _window = xcb_generate_id(c);
    const std::uint32_t values[] = {screen->white_pixel,
                                    XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_BUTTON_PRESS |
                                        XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    // A checked request waits for the server's verdict, so a refusal is known here, before
    // anything else is built on the window's id.
    const auto error = x11::takeReply(xcb_request_check(
        c, xcb_create_window_checked(c, XCB_COPY_FROM_PARENT, _window, _connection.root(),
                                     static_cast<std::int16_t>(origin.x), static_cast<std::int16_t>(origin.y),
                                     static_cast<std::uint16_t>(_width), static_cast<std::uint16_t>(_height), 0,
                                     XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                                     XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values)));
    if (error) {
        // The id names no window, so the destructor must not destroy it.
        _window = 0;
        return false;
    }
    _buttonFace = buttonPixel();
    _textGc = xcb_generate_id(c);
    // The values must follow the order of the mask's bits: foreground, background, font.
    const std::uint32_t textValues[] = {screen->black_pixel, screen->white_pixel, _font.id()};
    xcb_create_gc(c, _textGc, _window, XCB_GC_FOREGROUND | XCB_GC_BACKGROUND | XCB_GC_FONT, textValues);
    _buttonGc = xcb_generate_id(c);
    // The button's own background colour keeps white from showing behind the label if the text is
    // drawn with its background filled.
    const std::uint32_t buttonValues[] = {screen->black_pixel, _buttonFace, _font.id()};
    xcb_create_gc(c, _buttonGc, _window, XCB_GC_FOREGROUND | XCB_GC_BACKGROUND | XCB_GC_FONT, buttonValues);

    // Properties and hints are set before the window is mapped, because window managers read them
    // when it appears.
    setProperties();
    xcb_size_hints_t hints{};
    xcb_icccm_size_hints_set_position(&hints, 1, static_cast<int>(origin.x), static_cast<int>(origin.y));
    // An equal minimum and maximum make the size fixed, so the lines never need wrapping again
    // after this.
    xcb_icccm_size_hints_set_min_size(&hints, _width, _height);
    xcb_icccm_size_hints_set_max_size(&hints, _width, _height);
    xcb_icccm_set_wm_normal_hints(c, _window, &hints);
    xcb_map_window(c, _window);
    _connection.flush();
    return true;
}

void ErrorWindow::setProperties() {
    xcb_connection_t* c = _connection.get();
    const xcb_atom_t utf8 = _connection.atom("UTF8_STRING");
    auto setText = [&](xcb_atom_t property, xcb_atom_t type, const std::string& value) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, _window, property, type, 8,
                            static_cast<std::uint32_t>(value.size()), value.data());
    };
    // WM_NAME is Latin-1: the title is plain ASCII.
    setText(XCB_ATOM_WM_NAME, XCB_ATOM_STRING, _title);
    // The same title in UTF-8, which current window managers prefer to WM_NAME.
    setText(_connection.atom("_NET_WM_NAME"), utf8, _title);
    // The words drawn, for tools that read windows rather than pixels.
    setText(_connection.atom("_DORVANEX_MESSAGE"), utf8, _text);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, _window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, sizeof windowClass,
                        windowClass);
    // Unlike the keyboard, the box takes the focus: Escape and Enter close it.
    xcb_icccm_wm_hints_t wmHints{};
    xcb_icccm_wm_hints_set_input(&wmHints, 1);
    xcb_icccm_wm_hints_set_normal(&wmHints);
    xcb_icccm_set_wm_hints(c, _window, &wmHints);
    // With this protocol announced, closing the window sends the message that run waits for.
    // Without it a window manager may cut the client's connection instead.
    const xcb_atom_t protocols[] = {_connection.atom("WM_DELETE_WINDOW")};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, _window, _connection.atom("WM_PROTOCOLS"), XCB_ATOM_ATOM, 32, 1,
                        protocols);
    const xcb_atom_t type[] = {_connection.atom("_NET_WM_WINDOW_TYPE_DIALOG")};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, _window, _connection.atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32,
                        1, type);
    const std::uint32_t pid = static_cast<std::uint32_t>(::getpid());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, _window, _connection.atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1,
                        &pid);
}

void ErrorWindow::draw() {
    xcb_connection_t* c = _connection.get();
    // Text is placed by its baseline, so the first line starts one ascent below the margin.
    int baseline = margin + _font.ascent();
    for (const std::u32string& line : _lines) {
        _font.draw(_window, _textGc, margin, baseline, line);
        baseline += _lineHeight;
    }
    // The button: a grey face with a black border and its label in the middle.
    const std::uint32_t face[] = {_buttonFace};
    xcb_change_gc(c, _buttonGc, XCB_GC_FOREGROUND, face);
    const xcb_rectangle_t inside = {static_cast<std::int16_t>(_button.x), static_cast<std::int16_t>(_button.y),
                                    static_cast<std::uint16_t>(_button.width),
                                    static_cast<std::uint16_t>(_button.height)};
    xcb_poly_fill_rectangle(c, _window, _buttonGc, 1, &inside);
    const std::uint32_t ink[] = {_connection.screen()->black_pixel};
    xcb_change_gc(c, _buttonGc, XCB_GC_FOREGROUND, ink);
    // The X server draws an outline one pixel wider and higher than the size given; one less keeps
    // the border on the face's outermost pixels.
    const xcb_rectangle_t border = {inside.x, inside.y, static_cast<std::uint16_t>(inside.width - 1),
                                    static_cast<std::uint16_t>(inside.height - 1)};
    xcb_poly_rectangle(c, _window, _buttonGc, 1, &border);
    const std::u32string label = utf32(buttonLabel);
    // Half of the spare width goes to the left: an 18-pixel label in a 102-pixel button starts 42
    // pixels in.
    _font.draw(_window, _buttonGc, _button.x + (_button.width - _font.width(label)) / 2,
               _button.y + buttonPadding + _font.ascent(), label);
    _connection.flush();
}

bool ErrorWindow::closesOnKey(xcb_keycode_t keycode) {
    xcb_connection_t* c = _connection.get();
    // Asked anew at each key press, so a layout changed while the window is open needs no handling
    // of its own.
    const auto mapping =
        x11::takeReply(xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, keycode, 1), nullptr));
    if (!mapping || xcb_get_keyboard_mapping_keysyms_length(mapping.get()) <= 0) return false;
    // The first keysym is the key without modifiers, so Shift or Caps Lock makes no difference.
    const xcb_keysym_t keysym = xcb_get_keyboard_mapping_keysyms(mapping.get())[0];
    return keysym == keysymEscape || keysym == keysymReturn || keysym == keysymKeypadEnter || keysym == keysymSpace;
}

bool ErrorWindow::run() {
    xcb_connection_t* c = _connection.get();
    const xcb_atom_t protocols = _connection.atom("WM_PROTOCOLS");
    const xcb_atom_t deleteWindow = _connection.atom("WM_DELETE_WINDOW");
    bool closed = false;
    while (!closed) {
        // held owns the event, and the pointers cast from it below are good for this one turn of
        // the loop.
        const auto held = x11::takeReply(xcb_wait_for_event(c));
        if (!held) return false;  // the connection broke
        const xcb_generic_event_t* event = held.get();
        switch (x11::eventType(*event)) {
            case XCB_EXPOSE:
                // count tells how many expose events are still to come. draw paints everything, so
                // once, at the last of them, is enough.
                if (reinterpret_cast<const xcb_expose_event_t*>(event)->count == 0) draw();
                break;
            case XCB_MAP_NOTIFY:
                // Without a window manager nothing else would give it the keys.
                xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, _window, XCB_CURRENT_TIME);
                _connection.flush();
                break;
            case XCB_BUTTON_PRESS: {
                const auto* press = reinterpret_cast<const xcb_button_press_event_t*>(event);
                // A press elsewhere or with another mouse button clears the flag, and so cancels a
                // click that had begun.
                _pressedOnButton = press->detail == 1 && _button.contains(press->event_x, press->event_y);
                break;
            }
            case XCB_BUTTON_RELEASE: {
                const auto* release = reinterpret_cast<const xcb_button_release_event_t*>(event);
                // Sliding off the button before letting go closes nothing, so a press can still be
                // taken back.
                closed = _pressedOnButton && release->detail == 1 &&
                         _button.contains(release->event_x, release->event_y);
                _pressedOnButton = false;
                break;
            }
            case XCB_KEY_PRESS:
                closed = closesOnKey(reinterpret_cast<const xcb_key_press_event_t*>(event)->detail);
                break;
            case XCB_CLIENT_MESSAGE: {
                const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
                // WM_PROTOCOLS carries several kinds of message; the first data word tells which,
                // and only the delete request closes the window.
                closed = message->window == _window && message->type == protocols &&
                         message->data.data32[0] == deleteWindow;
                break;
            }
            case XCB_DESTROY_NOTIFY:
                closed = reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window == _window;
                // Clearing the id keeps the destructor from destroying the window a second time.
                if (closed) _window = 0;  // killed by the window manager
                break;
            default:
                break;
        }
    }
    return true;
}

}  // namespace

bool showStartupErrorWindow(x11::Connection& connection, const std::string& title, const runtime::StartFailure& failure,
                            std::string_view executableName, InstallKind install) {
    // Takes a list of names in order of preference; without a font no text could be measured or
    // drawn, so no window is tried.
    const std::unique_ptr<CoreFont> font = CoreFont::open(connection, fontNames);
    if (!font) return false;
    // Declared after the font, so it is destroyed first and its graphics contexts go while the
    // font is still open.
    ErrorWindow window(connection, *font, title, failure, executableName, install);
    // run is skipped when create failed: with no window, no event would come to end its loop.
    return window.create() && window.run();
}
