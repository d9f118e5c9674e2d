// The desktop window on SDL2. This is the only file that knows SDL, and
// the only one that asks whether the build has it.
#include "platform/window/window_display.h"

#if TARQ_HAVE_SDL2

#include <SDL.h>

#include <cstdlib>
#include <deque>
#include <string>

#include "platform/keyboard.h"
#include "platform/picture_scale.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace tarq {

namespace {

// The desktop libraries under SDL (X11, D-Bus, input methods) keep some
// allocations until the process ends, in libraries SDL unloads again, so
// the leak checker of a sanitizer build cannot even name them. SDL's calls
// are made with the leak checker looking away; nothing of ours is
// allocated in between.
struct OutsideLeakCheck {
#if defined(__SANITIZE_ADDRESS__)
  OutsideLeakCheck() { __lsan_disable(); }
  ~OutsideLeakCheck() { __lsan_enable(); }
#endif
};

// The PC scan code of a key that has no character, or 0 for none.
int ScanCode(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_UP:
      return key::Up;
    case SDLK_DOWN:
      return key::Down;
    case SDLK_LEFT:
      return key::Left;
    case SDLK_RIGHT:
      return key::Right;
    case SDLK_HOME:
      return key::Home;
    case SDLK_END:
      return key::End;
    case SDLK_PAGEUP:
      return key::PgUp;
    case SDLK_PAGEDOWN:
      return key::PgDn;
    case SDLK_INSERT:
      return key::Ins;
    case SDLK_DELETE:
      return key::Del;
    default:
      break;
  }
  if (sym >= SDLK_F1 && sym <= SDLK_F10) return key::F1 + (sym - SDLK_F1);
  return 0;
}

bool Named(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

class SdlWindow : public WindowDisplay {
 public:
  // The desktop connection stays from the first window to the end: taking
  // SDL's video down and up again between plots sometimes fails to reach
  // the X server.
  ~SdlWindow() override {
    [[maybe_unused]] OutsideLeakCheck quiet;
    Close();
    if (videoUp_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  bool Open(const Framebuffer& screen) override {
    [[maybe_unused]] OutsideLeakCheck quiet;
    Close();
    // The terminal session handles the signals; SDL must leave them alone.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Only a desktop will do (never a console or off-screen driver), and
    // only one the environment names, so that no driver complains on the
    // terminal. SDL_VIDEODRIVER, when set, still wins.
    std::string drivers;
    if (Named("WAYLAND_DISPLAY")) drivers = "wayland";
    if (Named("DISPLAY")) drivers += drivers.empty() ? "x11" : ",x11";
    if (drivers.empty()) return false;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    if (!videoUp_) {
      if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
      videoUp_ = true;
    }
    PictureSize size = FitPicture(screen, DesktopRoom());
    window_ = SDL_CreateWindow(Title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.Width,
                               size.Height, 0);
    if (window_ == nullptr) return false;
    size_ = size;
    SDL_StartTextInput();
    Show(screen);
    SDL_RaiseWindow(window_);
    return true;
  }

  void Show(const Framebuffer& screen) override {
    if (window_ == nullptr) return;
    [[maybe_unused]] OutsideLeakCheck quiet;
    picture_ = ResamplePicture(screen, size_);
    Present();
  }

  void Close() override {
    if (window_ == nullptr) return;
    [[maybe_unused]] OutsideLeakCheck quiet;
    SDL_StopTextInput();
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    // Events of the old window (a key still in the queue) die with it.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    keys_.clear();
  }

  bool Active() const override { return window_ != nullptr; }

  std::optional<int> PollKey() override {
    [[maybe_unused]] OutsideLeakCheck quiet;
    SDL_Event event;
    while (window_ != nullptr && SDL_PollEvent(&event)) Handle(event);
    if (keys_.empty()) return std::nullopt;
    int code = keys_.front();
    keys_.pop_front();
    return code;
  }

 private:
  // Nine tenths of the desktop, so that the window and its frame fit.
  static PictureSize DesktopRoom() {
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return {};
    return {mode.w * 9 / 10, mode.h * 9 / 10};
  }

  // Copies the picture to the window: background black, drawing white.
  void Present() {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) return;
    Uint32 black = SDL_MapRGB(surface->format, 0, 0, 0);
    Uint32 white = SDL_MapRGB(surface->format, 255, 255, 255);
    SDL_FillRect(surface, nullptr, black);
    // Runs of drawn pixels along each row, one rectangle each.
    for (int y = 0; y < picture_.Height && y < surface->h; ++y) {
      for (int x = 0; x < picture_.Width && x < surface->w;) {
        if (picture_.At(x, y) == 0) {
          ++x;
          continue;
        }
        int start = x;
        while (x < picture_.Width && picture_.At(x, y) != 0) ++x;
        SDL_Rect run{start, y, x - start, 1};
        SDL_FillRect(surface, &run, white);
      }
    }
    SDL_UpdateWindowSurface(window_);
  }

  void Handle(const SDL_Event& event) {
    switch (event.type) {
      case SDL_QUIT:
        keys_.push_back(key::Esc);
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) keys_.push_back(key::Esc);
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
            event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
          Present();
        break;
      case SDL_TEXTINPUT:
        for (const char* c = event.text.text; *c != '\0'; ++c)
          if (*c >= 32 && *c < 127) keys_.push_back(*c);
        break;
      case SDL_KEYDOWN:
        OnKeyDown(event.key.keysym);
        break;
      default:
        break;
    }
  }

  // Keys without a character; characters come as text input.
  void OnKeyDown(const SDL_Keysym& keysym) {
    SDL_Keycode sym = keysym.sym;
    if ((keysym.mod & KMOD_CTRL) != 0 && sym >= SDLK_a && sym <= SDLK_z) {
      keys_.push_back(1 + (sym - SDLK_a));
      return;
    }
    switch (sym) {
      case SDLK_RETURN:
      case SDLK_KP_ENTER:
        keys_.push_back(key::Enter);
        return;
      case SDLK_ESCAPE:
        keys_.push_back(key::Esc);
        return;
      case SDLK_BACKSPACE:
        keys_.push_back(key::Backspace);
        return;
      case SDLK_TAB:
        keys_.push_back(key::Tab);
        return;
      default:
        break;
    }
    if (int scan = ScanCode(sym); scan != 0) {
      keys_.push_back(key::Extended);
      keys_.push_back(scan);
    }
  }

  bool videoUp_ = false;
  SDL_Window* window_ = nullptr;
  PictureSize size_;
  Framebuffer picture_;
  std::deque<int> keys_;
};

}  // namespace

bool WindowDisplay::BuiltIn() { return true; }
std::unique_ptr<WindowDisplay> WindowDisplay::Create() { return std::make_unique<SdlWindow>(); }

}  // namespace tarq

#else

namespace tarq {

bool WindowDisplay::BuiltIn() { return false; }
std::unique_ptr<WindowDisplay> WindowDisplay::Create() { return nullptr; }

}  // namespace tarq

#endif
