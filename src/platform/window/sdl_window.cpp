// The desktop window on SDL2. This is the only file that knows SDL, and
// the only one that asks whether the build has it.
//
// SDL2 is not linked: the library is loaded with dlopen when the first
// window is to open, so that TARQ starts without SDL2's desktop and audio
// libraries and runs on a machine that has no SDL2 at all. The build needs
// SDL2's headers only.
#include "platform/window/window_display.h"

#if TARQ_HAVE_SDL2

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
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

// The SDL functions the window uses, from the loaded library.
struct Sdl {
  decltype(&::SDL_SetHint) SDL_SetHint = nullptr;
  decltype(&::SDL_InitSubSystem) SDL_InitSubSystem = nullptr;
  decltype(&::SDL_QuitSubSystem) SDL_QuitSubSystem = nullptr;
  decltype(&::SDL_CreateWindow) SDL_CreateWindow = nullptr;
  decltype(&::SDL_DestroyWindow) SDL_DestroyWindow = nullptr;
  decltype(&::SDL_StartTextInput) SDL_StartTextInput = nullptr;
  decltype(&::SDL_StopTextInput) SDL_StopTextInput = nullptr;
  decltype(&::SDL_PumpEvents) SDL_PumpEvents = nullptr;
  decltype(&::SDL_FlushEvents) SDL_FlushEvents = nullptr;
  decltype(&::SDL_PollEvent) SDL_PollEvent = nullptr;
  decltype(&::SDL_GetDesktopDisplayMode) SDL_GetDesktopDisplayMode = nullptr;
  decltype(&::SDL_GetWindowSurface) SDL_GetWindowSurface = nullptr;
  decltype(&::SDL_MapRGB) SDL_MapRGB = nullptr;
  decltype(&::SDL_FillRect) SDL_FillRect = nullptr;
  decltype(&::SDL_UpdateWindowSurface) SDL_UpdateWindowSurface = nullptr;
  decltype(&::SDL_RaiseWindow) SDL_RaiseWindow = nullptr;
  decltype(&::SDL_SetWindowTitle) SDL_SetWindowTitle = nullptr;
  decltype(&::SDL_SetWindowMinimumSize) SDL_SetWindowMinimumSize = nullptr;
};

// One function of the library; false (the reason in `failure`) without it.
template <typename Function>
bool Load(void* handle, Function& function, const char* name, std::string& failure) {
  function = reinterpret_cast<Function>(dlsym(handle, name));
  if (function == nullptr) failure = std::string("SDL2 has no ") + name;
  return function != nullptr;
}

// Loads SDL2 once; null (with the reason in `error`) when it cannot.
// TARQ_SDL2_LIBRARY names another file to load, for a packager or a test.
const Sdl* LoadSdl(std::string& error) {
  static Sdl sdl;
  static std::string failure;
  static bool tried = false;
  if (!tried) {
    tried = true;
    const char* named = std::getenv("TARQ_SDL2_LIBRARY");
    const char* file = named != nullptr && *named != '\0' ? named : "libSDL2-2.0.so.0";
    // Never closed: SDL keeps threads and handlers of its own.
    void* handle = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      const char* why = dlerror();
      failure = why != nullptr ? why : std::string("cannot load ") + file;
    } else {
      [[maybe_unused]] bool all =
          Load(handle, sdl.SDL_SetHint, "SDL_SetHint", failure) &&
          Load(handle, sdl.SDL_InitSubSystem, "SDL_InitSubSystem", failure) &&
          Load(handle, sdl.SDL_QuitSubSystem, "SDL_QuitSubSystem", failure) &&
          Load(handle, sdl.SDL_CreateWindow, "SDL_CreateWindow", failure) &&
          Load(handle, sdl.SDL_DestroyWindow, "SDL_DestroyWindow", failure) &&
          Load(handle, sdl.SDL_StartTextInput, "SDL_StartTextInput", failure) &&
          Load(handle, sdl.SDL_StopTextInput, "SDL_StopTextInput", failure) &&
          Load(handle, sdl.SDL_PumpEvents, "SDL_PumpEvents", failure) &&
          Load(handle, sdl.SDL_FlushEvents, "SDL_FlushEvents", failure) &&
          Load(handle, sdl.SDL_PollEvent, "SDL_PollEvent", failure) &&
          Load(handle, sdl.SDL_GetDesktopDisplayMode, "SDL_GetDesktopDisplayMode", failure) &&
          Load(handle, sdl.SDL_GetWindowSurface, "SDL_GetWindowSurface", failure) &&
          Load(handle, sdl.SDL_MapRGB, "SDL_MapRGB", failure) &&
          Load(handle, sdl.SDL_FillRect, "SDL_FillRect", failure) &&
          Load(handle, sdl.SDL_UpdateWindowSurface, "SDL_UpdateWindowSurface", failure) &&
          Load(handle, sdl.SDL_RaiseWindow, "SDL_RaiseWindow", failure) &&
          Load(handle, sdl.SDL_SetWindowTitle, "SDL_SetWindowTitle", failure) &&
          Load(handle, sdl.SDL_SetWindowMinimumSize, "SDL_SetWindowMinimumSize", failure);
    }
  }
  error = failure;
  return failure.empty() ? &sdl : nullptr;
}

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
  explicit SdlWindow(const Sdl& sdl) : sdl_(sdl) {}
  // The desktop connection stays from the first window to the end: taking
  // SDL's video down and up again between plots sometimes fails to reach
  // the X server.
  ~SdlWindow() override {
    [[maybe_unused]] OutsideLeakCheck quiet;
    Close();
    if (videoUp_) sdl_.SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  bool Open(const Framebuffer& screen) override {
    [[maybe_unused]] OutsideLeakCheck quiet;
    Close();
    // The terminal session handles the signals; SDL must leave them alone.
    sdl_.SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Only a desktop will do (never a console or off-screen driver), and
    // only one the environment names, so that no driver complains on the
    // terminal. SDL_VIDEODRIVER, when set, still wins.
    std::string drivers;
    if (Named("WAYLAND_DISPLAY")) drivers = "wayland";
    if (Named("DISPLAY")) drivers += drivers.empty() ? "x11" : ",x11";
    if (drivers.empty()) return false;
    sdl_.SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    if (!videoUp_) {
      if (sdl_.SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
      videoUp_ = true;
    }
    PictureSize size = FitPicture(screen, DesktopRoom());
    window_ = sdl_.SDL_CreateWindow(Title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    size.Width, size.Height, SDL_WINDOW_RESIZABLE);
    if (window_ == nullptr) return false;
    sdl_.SDL_SetWindowMinimumSize(window_, 64, 48);
    sdl_.SDL_StartTextInput();
    Show(screen);
    sdl_.SDL_RaiseWindow(window_);
    return true;
  }

  void Show(const Framebuffer& screen) override {
    if (window_ == nullptr) return;
    [[maybe_unused]] OutsideLeakCheck quiet;
    screen_ = screen;
    pictureStale_ = true;
    Present();
  }

  void Close() override {
    if (window_ == nullptr) return;
    [[maybe_unused]] OutsideLeakCheck quiet;
    sdl_.SDL_StopTextInput();
    sdl_.SDL_DestroyWindow(window_);
    window_ = nullptr;
    // Events of the old window (a key still in the queue) die with it.
    sdl_.SDL_PumpEvents();
    sdl_.SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    keys_.clear();
    reading_.SetReadout(nullptr);
  }

  void SetPointerReadout(const PointerReadout* readout) override {
    reading_.SetReadout(readout);
    if (window_ != nullptr && readout == nullptr) sdl_.SDL_SetWindowTitle(window_, Title);
  }

  bool Active() const override { return window_ != nullptr; }

  std::optional<int> PollKey() override {
    [[maybe_unused]] OutsideLeakCheck quiet;
    SDL_Event event;
    while (window_ != nullptr && sdl_.SDL_PollEvent(&event)) Handle(event);
    if (keys_.empty()) return std::nullopt;
    int code = keys_.front();
    keys_.pop_front();
    return code;
  }

 private:
  // Nine tenths of the desktop, so that the window and its frame fit.
  PictureSize DesktopRoom() const {
    SDL_DisplayMode mode;
    if (sdl_.SDL_GetDesktopDisplayMode(0, &mode) != 0) return {};
    return {mode.w * 9 / 10, mode.h * 9 / 10};
  }

  // Draws the screen into the window: as large as it fits with its shape
  // kept, centred, background black and drawing white.
  void Present() {
    SDL_Surface* surface = sdl_.SDL_GetWindowSurface(window_);
    if (surface == nullptr || screen_.Width <= 0) return;
    const PictureSize size = FillPicture(screen_, {surface->w, surface->h});
    if (!(size == picture_.size) || pictureStale_) {
      picture_.size = size;
      picture_.pixels = ResamplePicture(screen_, size);
      pictureStale_ = false;
    }
    picture_.left = (surface->w - size.Width) / 2;
    picture_.top = (surface->h - size.Height) / 2;
    const Framebuffer& picture = picture_.pixels;
    Uint32 black = sdl_.SDL_MapRGB(surface->format, 0, 0, 0);
    Uint32 white = sdl_.SDL_MapRGB(surface->format, 255, 255, 255);
    sdl_.SDL_FillRect(surface, nullptr, black);
    // Runs of drawn pixels along each row, one rectangle each.
    for (int y = 0; y < picture.Height && picture_.top + y < surface->h; ++y) {
      for (int x = 0; x < picture.Width && picture_.left + x < surface->w;) {
        if (picture.At(x, y) == 0) {
          ++x;
          continue;
        }
        int start = x;
        while (x < picture.Width && picture.At(x, y) != 0) ++x;
        SDL_Rect run{picture_.left + start, picture_.top + y, x - start, 1};
        sdl_.SDL_FillRect(surface, &run, white);
      }
    }
    sdl_.SDL_UpdateWindowSurface(window_);
  }

  // The mouse at window pixel (x, y): the reading for the screen point
  // under it in the window's title.
  void Pointer(int x, int y, bool click) {
    if (!reading_.Active() || picture_.size.Width <= 0 || picture_.size.Height <= 0) return;
    const double perPixel = static_cast<double>(screen_.Width) / picture_.size.Width;
    const double sx = (x - picture_.left + 0.5) * perPixel,
                 sy = (y - picture_.top + 0.5) * screen_.Height / picture_.size.Height;
    if (sx < 0 || sy < 0 || sx >= screen_.Width || sy >= screen_.Height) return;
    std::optional<std::string> text = reading_.Pointer(sx, sy, 5 * std::max(1.0, perPixel), click);
    if (text) sdl_.SDL_SetWindowTitle(window_, (std::string(Title) + ": " + *text).c_str());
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
      case SDL_MOUSEMOTION:
        Pointer(event.motion.x, event.motion.y, false);
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT) Pointer(event.button.x, event.button.y, true);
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

  const Sdl& sdl_;
  bool videoUp_ = false;
  SDL_Window* window_ = nullptr;
  Framebuffer screen_;
  // The picture as last drawn: its size and place in the window.
  struct {
    PictureSize size;
    Framebuffer pixels;
    int left = 0, top = 0;
  } picture_;
  bool pictureStale_ = true;
  PointerReading reading_;
  std::deque<int> keys_;
};

}  // namespace

bool WindowDisplay::BuiltIn() { return true; }

std::unique_ptr<WindowDisplay> WindowDisplay::Create(std::string* whyNot) {
  std::string error;
  const Sdl* sdl = LoadSdl(error);
  if (sdl == nullptr) {
    if (whyNot != nullptr) *whyNot = error;
    return nullptr;
  }
  return std::make_unique<SdlWindow>(*sdl);
}

}  // namespace tarq

#else

namespace tarq {

bool WindowDisplay::BuiltIn() { return false; }
std::unique_ptr<WindowDisplay> WindowDisplay::Create(std::string* whyNot) {
  if (whyNot != nullptr) *whyNot = "this build has no desktop window";
  return nullptr;
}

}  // namespace tarq

#endif
