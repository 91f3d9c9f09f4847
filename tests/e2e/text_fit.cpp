/*
 * Walks the canvas once to sort what is drawn under a root into texts and opaque graphics, then
 * compares the rectangles of the two lists. Faults of a single label are reported during that
 * walk; collisions wait for the second pass, because they need every rectangle to be known.
 * Comparisons of position use axis-aligned bounds in canvas units, so a rotated graphic counts
 * with its whole bounding rectangle. Drawing depth and parentage then decide which graphics a text
 * may lie on.
 */
#include "e2e/text_fit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/engine/game_object.h"
#include "platform/text/text_layout.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/label.h"

using namespace Engine;

namespace TextFit {
namespace {

// All four corners are mapped because a rotation or mirroring can make any of them the outermost
// one. Mirrored in x, a rectangle from 0 to 4 maps to corners at 0 and -4, giving x0 = -4 and a
// width of 4 again.
Rect Bounds(const Gfx::Affine& m, const Rect& r) {
    Gfx::PointF c[4] = {m.Apply({r.x, r.y}), m.Apply({r.xMax(), r.y}), m.Apply({r.xMax(), r.yMax()}),
                        m.Apply({r.x, r.yMax()})};
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (auto& p : c) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// The shared span must exceed the slack on both axes; rectangles that lie apart give a negative
// span. Spans 0 to 10 and 9.75 to 20 share 0.25, which is no overlap at a slack of 0.5.
bool Overlap(const Rect& a, const Rect& b, float slack) {
    return std::min(a.xMax(), b.xMax()) - std::max(a.x, b.x) > slack &&
           std::min(a.yMax(), b.yMax()) - std::max(a.y, b.y) > slack;
}

// Each edge may stick out by up to the slack, inclusive.
bool Inside(const Rect& in, const Rect& out, float slack) {
    return in.x >= out.x - slack && in.y >= out.y - slack && in.xMax() <= out.xMax() + slack &&
           in.yMax() <= out.yMax() + slack;
}

// An object counts as under itself, and a null `go` is under nothing.
bool IsUnder(const GameObject* go, const GameObject* root) {
    for (; go; go = go->Parent())
        if (go == root) return true;
    return false;
}

// The root's own name is left out, unless `go` is the root itself.
std::string PathOf(const GameObject* go, const GameObject* root) {
    std::string path = go->name();
    for (const GameObject* p = go->Parent(); p && p != root; p = p->Parent()) path = p->name() + "/" + path;
    return path;
}

// Rounded to whole units, so two rectangles that differ by a fraction can print alike.
std::string Show(const Rect& r) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.0f,%.0f %.0fx%.0f)", r.x, r.y, r.width, r.height);
    return buf;
}

// The pointers are borrowed from the canvas's objects and are used only within one call of Check.
struct Placed {
    const GameObject* go;
    Label* label;
    Rect box, ink;  // canvas units
    int depth;      // drawing order
};
struct Obstacle {
    const GameObject* go;
    Rect rect;
    int depth;
};

}  // namespace

std::vector<std::string> Check(const Canvas& canvas, const GameObject& root) {
    std::vector<std::string> problems;
    // Must not be zero, as the slack divides by it. At a scale of 2 the slack is 0.25 canvas
    // units.
    const float scale = canvas.scaleFactor();
    // Half a picture pixel of slack: edges that merely meet do not count.
    const float slack = 0.5f / scale;
    std::vector<Placed> texts;
    std::vector<Obstacle> obstacles;
    for (const CanvasNode& n : canvas.Collect()) {
        // This drops obstacles as well as texts: with a single label as root, graphics elsewhere
        // on the canvas play no part.
        if (!IsUnder(n.gameObject, &root) || n.alpha <= 0.01f) continue;
        // The root of the determinant is the node's mean linear scale, and fabs keeps a mirrored
        // node from giving NaN. With a canvas scale of 2 and a node scaled 1.5 both ways, the
        // determinant is 2.25 and ppu is 3.
        const float ppu = scale * std::sqrt(std::fabs(n.toCanvas.Determinant()));
        for (Graphic* g : n.gameObject->GetComponents<Graphic>()) {
            if (!g->enabled()) continue;
            // Labels are caught here first, so a label never becomes an obstacle, even when it is
            // skipped as empty or invisible.
            if (auto* label = dynamic_cast<Label*>(g)) {
                if (label->text().empty() || label->Graphic::color.a * n.alpha <= 0.01f) continue;
                const Rect localInk = label->InkRect(n.localRect, ppu);
                const Engine::Text::TextLayout& layout = label->lastLayout();
                const std::string who = PathOf(n.gameObject, &root) + " \"" + label->text() + "\"";
                if (!layout.missingGlyphs.empty())
                    problems.push_back(who + ": glyphs missing from its fonts");
                // A design size of 40 puts the limit at 23.99: 24 passes and 23 is reported. The
                // 0.01 absorbs float rounding.
                if (layout.fontSize < label->fontSize() * MIN_SCALE - 0.01f)
                    problems.push_back(who + ": drawn at " + std::to_string(std::lround(layout.fontSize)) +
                                       " of " + std::to_string(std::lround(label->fontSize())));
                // Text without ink, such as blanks, has nothing to place, but its glyph and size
                // problems are already recorded.
                if (localInk.width <= 0) continue;
                const Rect box = Bounds(n.toCanvas, n.localRect);
                const Rect ink = Bounds(n.toCanvas, localInk);
                if (n.localRect.width > 0 && n.localRect.height > 0 && !Inside(ink, box, slack))
                    problems.push_back(who + ": ink " + Show(ink) + " leaves its box " + Show(box));
                if (layout.lineCount > 1 && n.localRect.height > 0) {
                    // Two lines of this font at its design size, laid out for real.
                    Engine::Text::LayoutSettings two;
                    // The design size is used, not the size drawn, so text shrunk until two lines
                    // squeeze into a one-line box is still reported. Heights are compared in
                    // pixels: a box 50 high at ppu 2 offers 100.
                    two.fontSize = label->fontSize();
                    two.pixelsPerUnit = ppu;
                    two.outlineWidth = label->outlineWidth;
                    two.lineSpacing = label->lineSpacing;
                    const auto twoLines = Engine::Text::LayoutText("Ag\nAg", label->font(), two);
                    if (n.localRect.height * ppu < twoLines.height)
                        problems.push_back(who + ": wraps to " + std::to_string(layout.lineCount) +
                                           " lines in a one-line box");
                }
                texts.push_back({n.gameObject, label, box, ink, n.depth});
            } else if (g->color.a * g->tint.a * n.alpha >= 0.5f && n.localRect.width > 0 &&
                       n.localRect.height > 0) {
                // Translucent shines and shadows are no obstacles; opaque pictures and buttons are.
                obstacles.push_back({n.gameObject, Bounds(n.toCanvas, n.localRect), n.depth});
            }
        }
    }
    // Starting j after i reports each pair once, under the text collected first; depth and
    // parentage do not excuse two texts that touch.
    for (size_t i = 0; i < texts.size(); ++i) {
        const Placed& t = texts[i];
        const std::string who = PathOf(t.go, &root) + " \"" + t.label->text() + "\"";
        for (size_t j = i + 1; j < texts.size(); ++j)
            if (Overlap(t.ink, texts[j].ink, slack))
                problems.push_back(who + ": overlaps " + PathOf(texts[j].go, &root) + " \"" +
                                   texts[j].label->text() + "\"");
        // What the text sits on: the last opaque picture drawn before it that lies under all of its ink.
        // Whatever was drawn before that is hidden under it.
        int backing = -1;
        for (const Obstacle& o : obstacles)
            if (o.depth < t.depth && Inside(t.ink, o.rect, slack)) backing = std::max(backing, o.depth);
        // With containing plates at depths 3 and 5 under a text at 7, backing is 5 and everything
        // up to 5 is skipped. Anything deeper is tested, whether it is drawn before or after the
        // text.
        for (const Obstacle& o : obstacles) {
            if (o.depth <= backing || IsUnder(t.go, o.go)) continue;  // under its plate, or its own button
            if (Overlap(t.ink, o.rect, slack))
                problems.push_back(who + ": ink " + Show(t.ink) + " runs under " + PathOf(o.go, &root) + " " +
                                   Show(o.rect));
        }
    }
    return problems;
}

}  // namespace TextFit
