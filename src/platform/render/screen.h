#pragma once
// The size of the picture the game is drawn into, in pixels. The render system updates it from the
// backend each frame (it follows the window); headless runs without pictures keep the default portrait
// size so that cameras and input still map points the same way.

namespace Engine {

class Screen {
public:
    static int width() { return width_; }
    static int height() { return height_; }
    static void SetSize(int w, int h) {
        if (w > 0 && h > 0) width_ = w, height_ = h;
    }
    static constexpr int DEFAULT_WIDTH = 540;
    static constexpr int DEFAULT_HEIGHT = 960;

private:
    static inline int width_ = DEFAULT_WIDTH;
    static inline int height_ = DEFAULT_HEIGHT;
};

}  // namespace Engine
