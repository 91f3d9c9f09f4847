/*
 * Browser listeners flatten pointer, key, focus and visibility events into a flat number queue on
 * the page's Module object, and PumpEvents drains that queue into the EventSystem and the Runtime.
 * The queue joins the JavaScript half to the C++ half, so both must agree on five numbers per
 * event and on the literal kind values 1 to 9. Install has to run first: until then there is no
 * queue and pumping delivers nothing. Positions travel as canvas pixels with y down and are
 * flipped to screen space on delivery.
 */
#include "platform/input/web_page_input.h"

#include <emscripten.h>

#include <vector>

#include "platform/engine/engine.h"
#include "platform/input/event_system.h"
#include "platform/render/backend.h"
#include "platform/render/screen.h"

namespace Engine::WebPageInput {

namespace {

// Event kinds shared with the listeners below.
enum Kind { DOWN = 1, MOVE, UP, KEY, TEXT, BLUR, FOCUS, HIDDEN, VISIBLE };
// Keys: 1 Escape, 2 Enter, 3 Backspace, 4 F11.

// Each queued event is five numbers: kind, pointer id (or key, or a code point), x, y (canvas backing-store
// pixels) and a spare. Pointer ids follow the desktop's numbering (see the header).
// clang-format off
EM_JS(void, quartet_input_install, (), {
    if (Module['quartetInput']) return;
    const q = Module['quartetInput'] = [];
    const c = Module['canvas'];
    const fingers = [];  // pointerId of the touch on each finger slot, or -1
    const place = (e) => {
        const r = c.getBoundingClientRect();
        return [(e.clientX - r.left) * c.width / Math.max(1, r.width),
                (e.clientY - r.top) * c.height / Math.max(1, r.height)];
    };
    const slotOf = (e, down) => {
        if (e.pointerType === 'mouse') return e.button === 0 || !down ? -1 : null;
        let i = fingers.indexOf(e.pointerId);
        if (i < 0 && down) {
            // Takes the lowest free slot before growing the list. With fingers 0 and 1 down,
            // lifting 0 leaves [-1, b], so the next touch becomes pointer 0 again while the other
            // finger keeps id 1.
            i = fingers.indexOf(-1);
            // push returns the new length, so one less is the index of the slot just added.
            if (i < 0) i = fingers.push(-1) - 1;
            fingers[i] = e.pointerId;
        }
        return i < 0 ? null : i;
    };
    c.addEventListener('pointerdown', (e) => {
        if (Module['quartetAudioWake']) Module['quartetAudioWake']();
        const id = slotOf(e, true);
        if (id === null) return;
        if (e.pointerType === 'mouse' && e.button !== 0) return;
        c.setPointerCapture(e.pointerId);
        q.push(1, id, ...place(e), 0);
        e.preventDefault();
    });
    c.addEventListener('pointermove', (e) => {
        const id = slotOf(e, false);
        if (id === null) return;
        const events = e.getCoalescedEvents ? e.getCoalescedEvents() : [];
        const last = events.length ? events[events.length - 1] : e;
        q.push(2, id, ...place(last), 0);
    });
    const up = (e) => {
        if (e.pointerType === 'mouse' && e.button !== 0) return;
        const id = slotOf(e, false);
        if (id === null) return;
        q.push(3, id, ...place(e), 0);
        if (id >= 0) fingers[id] = -1;
    };
    c.addEventListener('pointerup', up);
    c.addEventListener('pointercancel', up);
    c.addEventListener('contextmenu', (e) => e.preventDefault());
    const keys = {'Escape' : 1, 'Enter' : 2, 'Backspace' : 3, 'F11' : 4};
    document.addEventListener('keydown', (e) => {
        if (Module['quartetAudioWake']) Module['quartetAudioWake']();
        if (keys[e.key]) {
            // The key number travels in the pointer id's place and must match the id tests in
            // PumpEvents.
            q.push(4, keys[e.key], 0, 0, 0);
            e.preventDefault();
        } else if (e.key.length >= 1 && [...e.key].length === 1 && !e.ctrlKey && !e.metaKey && !e.altKey) {
            // Spreading the string counts code points, not UTF-16 units: "Shift" has five and is
            // dropped, while a character stored as a surrogate pair counts as one and codePointAt
            // joins its halves. Chords with Ctrl, Meta or Alt are left to the browser.
            q.push(5, e.key.codePointAt(0), 0, 0, 0);
        }
    });
    window.addEventListener('blur', () => q.push(6, 0, 0, 0, 0));
    window.addEventListener('focus', () => q.push(7, 0, 0, 0, 0));
    document.addEventListener('visibilitychange', () => q.push(document.hidden ? 8 : 9, 0, 0, 0, 0));
});

// Moves up to `max` queued events (five floats each) into `out`; returns how many.
EM_JS(int, quartet_input_take, (float* out, int max), {
    const q = Module['quartetInput'];
    if (!q || !q.length) return 0;
    const n = Math.min(max, q.length / 5);
    HEAPF32.set(q.splice(0, n * 5), out >> 2);
    return n;
});
// clang-format on

std::string Utf8(char32_t cp) {
    // Each range puts the top bits in a lead byte and six bits in each following byte: U+00E9
    // gives C3 A9, and U+20AC gives E2 82 AC. A value of 0x110000 or more matches no branch and
    // yields an empty string.
    std::string s;
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | (cp >> 6));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x110000) {
        s += static_cast<char>(0xF0 | (cp >> 18));
        s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return s;
}

}  // namespace

// The queue doubles as the installed flag, so a second call adds no listeners and no event is
// queued twice.
void Install() {
    quartet_input_install();
}

void PumpEvents(Runtime& runtime, Gfx::RenderBackend& backend) {
    auto& input = EventSystem::Current();
    // Maps canvas pixels to frame pixels first, then flips y, because Screen::height() measures
    // the frame and not the canvas. In a frame 1080 high, a frame y of 100 becomes 980.
    auto toScreen = [&](float px, float py) {
        float fx = 0, fy = 0;
        backend.WindowToFrame(px, py, fx, fy);
        // Screen points have their origin at the bottom left.
        return Vec2{fx, static_cast<float>(Screen::height()) - fy};
    };
    // A fixed stack buffer bounds each copy, not the total: 150 waiting events arrive as batches
    // of 64, 64 and 22, and the next take returns 0 and ends the loop.
    constexpr int BATCH = 64;
    float events[BATCH * 5];
    for (int n; (n = quartet_input_take(events, BATCH)) > 0;) {
        for (int k = 0; k < n; ++k) {
            const float* e = events + k * 5;
            // Floats hold whole numbers exactly up to 2^24, so even the largest code point,
            // 0x10FFFF, survives the trip through the queue.
            const int id = static_cast<int>(e[1]);
            switch (static_cast<int>(e[0])) {
                case DOWN:
                    input.PointerDown(id, toScreen(e[2], e[3]));
                    break;
                case MOVE:
                    input.PointerMove(id, toScreen(e[2], e[3]));
                    break;
                case UP:
                    input.PointerUp(id, toScreen(e[2], e[3]));
                    break;
                case KEY:
                    if (id == 1) {
                        // Escape is the desktop's Back: both close the topmost dialog.
                        input.KeyDown(Key::ESCAPE);
                        input.KeyDown(Key::BACK);
                    } else if (id == 2) {
                        input.KeyDown(Key::ENTER);
                    } else if (id == 3) {
                        input.KeyDown(Key::BACKSPACE);
                    } else if (id == 4) {
                        // Fullscreen belongs to the window interface, so a backend that does not
                        // implement it ignores F11.
                        if (auto* window = dynamic_cast<Gfx::WindowBackend*>(&backend))
                            window->ToggleFullscreen();
                    }
                    break;
                case TEXT:
                    input.TextInput(Utf8(static_cast<char32_t>(id)));
                    break;
                case BLUR:
                    // Focus goes before the pause here, and FOCUS undoes the two in reverse, so
                    // focus is regained after the pause has been lifted.
                    runtime.SetFocused(false);
                    runtime.SetPaused(true);
                    break;
                case FOCUS:
                    runtime.SetPaused(false);
                    runtime.SetFocused(true);
                    break;
                // Visibility changes touch only the pause; focus is left to BLUR and FOCUS.
                case HIDDEN:
                    runtime.SetPaused(true);
                    break;
                case VISIBLE:
                    runtime.SetPaused(false);
                    break;
                default:
                    break;
            }
        }
    }
}

}  // namespace Engine::WebPageInput
