// The SDL2 window: the device's screen shown as the player holds the
// device (platform/screen_view.h), in a streaming texture scaled to the
// window with its aspect kept; the keyboard as the device's keys, the left
// mouse button and touch fingers as the stylus, mapped back to the screen's
// own points. Every call here runs on the thread that opened it.
//
// Where the machine has no graphics card (no DRI device), SDL's default
// renderer would render through OpenGL on the processor (a dozen threads,
// tens of MB): there SDL's software renderer and a plain window surface are
// asked for instead, unless the user names a renderer (SDL_RENDER_DRIVER,
// SDL_FRAMEBUFFER_ACCELERATION).

#include <SDL.h>
#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/screen_view.h"
#include "platform/sdl/sdl_window_test.h"
#include "platform/window.h"
#include "platform/window_backend.h"

namespace platform {
namespace {

SDL_Window* g_window = nullptr;
SDL_Renderer* g_renderer = nullptr;
SDL_Texture* g_texture = nullptr;
// The screen's own format: the frame is turned and scaled into the texture
// without a conversion, which the renderer's copy to the window makes (at
// half the bytes written here, that is cheaper than converting first).
constexpr Uint32 kTextureFormat = SDL_PIXELFORMAT_RGB565;
int g_textureWidth = 0, g_textureHeight = 0;
int g_screenWidth = 0, g_screenHeight = 0;  // the device's screen
ScreenView g_view = ScreenView::Landscape;
bool g_stylusDown = false;
// A minimise the program asked for (a system key) and not yet seen to take
// effect: SDL's tick of the request, 0 for none. Without a window manager,
// or with one that does not minimise, the window stays shown and in front;
// the focus it gave up is then taken back, so the game is not left paused
// behind a picture that no tap can reach (it resumes through its pause
// menu, as after any focus loss).
Uint64 g_minimiseAskedAt = 0;
constexpr Uint64 kMinimiseGraceMs = 500;
std::string g_title;
int g_framesPresented = 0;
// NIGHTFOLD_CLOSE_AFTER_FRAMES=n (smoke runs): after n frames the window
// gets a close event, as if the user had closed it.
int g_closeAfterFrames = 0;

void closeWindow() {
  if (g_texture) SDL_DestroyTexture(g_texture);
  if (g_renderer) SDL_DestroyRenderer(g_renderer);
  if (g_window) SDL_DestroyWindow(g_window);
  g_texture = nullptr;
  g_renderer = nullptr;
  g_window = nullptr;
  g_textureWidth = g_textureHeight = 0;
  g_stylusDown = false;
  g_minimiseAskedAt = 0;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool userSet(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

// A graphics card the renderer could use: a DRI device node.
bool graphicsCardPresent() {
  DIR* dri = opendir("/dev/dri");
  if (!dri) return false;
  bool found = false;
  while (dirent* e = readdir(dri)) {
    if (std::strncmp(e->d_name, "card", 4) == 0 || std::strncmp(e->d_name, "renderD", 7) == 0) found = true;
  }
  closedir(dri);
  return found;
}

bool noUsableDisplay(const char* driver) {
  return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

const char* const kNoDisplay =
    "no usable display (DISPLAY and WAYLAND_DISPLAY name none that can be opened); "
    "to play without a window run with NIGHTFOLD_VIDEO=headless";

bool open(const char* title, int width, int height, std::string* error) {
  // SIGINT and SIGTERM are the window layer's (platform/window.cpp).
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (!graphicsCardPresent()) {
    // Normal priority: the user's own SDL_* settings win.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  const bool driverAsked = userSet("SDL_VIDEODRIVER");
  // Nothing names a display: SDL would only find one that shows nothing
  // (and the display libraries it tries would complain on the way).
  if (!driverAsked && !userSet("DISPLAY") && !userSet("WAYLAND_DISPLAY")) {
    *error = kNoDisplay;
    return false;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    *error = driverAsked ? std::string("cannot open the display: ") + SDL_GetError() : std::string(kNoDisplay);
    return false;
  }
  // Without a display SDL falls back to a driver that shows nothing: a game
  // nobody sees, running for ever. Only when the user asked for it.
  if (!driverAsked && noUsableDisplay(SDL_GetCurrentVideoDriver())) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    *error = kNoDisplay;
    return false;
  }
  g_title = title;
  g_screenWidth = width;
  g_screenHeight = height;
  g_view = screenViewFromEnvironment();
  int pw = 0, ph = 0;
  pictureSize(g_view, width, height, &pw, &ph);
  g_window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, pw, ph,
                              SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
  if (g_window) g_renderer = SDL_CreateRenderer(g_window, -1, 0);
  if (g_window && !g_renderer) g_renderer = SDL_CreateRenderer(g_window, -1, SDL_RENDERER_SOFTWARE);
  if (!g_window || !g_renderer) {
    *error = std::string("cannot open the window: ") + SDL_GetError();
    closeWindow();
    return false;
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  g_framesPresented = 0;
  const char* closeAfter = std::getenv("NIGHTFOLD_CLOSE_AFTER_FRAMES");
  g_closeAfterFrames = closeAfter ? std::atoi(closeAfter) : 0;
  return true;
}

// The device's screen, whatever the window's size: the stylus gets the
// screen's own points (collectInput maps them).
void screenSize(int* width, int* height) {
  if (!g_window) return;
  *width = g_screenWidth;
  *height = g_screenHeight;
}

void show(int command) {
  if (!g_window) return;
  g_minimiseAskedAt = 0;
  if (command == kShowMinimized) {
    SDL_MinimizeWindow(g_window);
    g_minimiseAskedAt = std::max<Uint64>(SDL_GetTicks64(), 1);
  } else if (command == kHide) {
    SDL_HideWindow(g_window);
  } else {
    SDL_ShowWindow(g_window);
    SDL_RestoreWindow(g_window);
  }
}

// A minimise asked for more than the grace ago that left the window shown:
// nobody took the window away, so it is in front again.
void checkMinimiseTookEffect() {
  if (g_minimiseAskedAt == 0 || !g_window || SDL_GetTicks64() - g_minimiseAskedAt < kMinimiseGraceMs) return;
  g_minimiseAskedAt = 0;
  if (SDL_GetWindowFlags(g_window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) return;
  windowFocusChanged(true);
}

void raise() {
  if (!g_window) return;
  g_minimiseAskedAt = 0;
  SDL_ShowWindow(g_window);
  SDL_RestoreWindow(g_window);
  SDL_RaiseWindow(g_window);
}

// The picture's place in the window now.
PictureRect pictureRect() {
  int ow = 0, oh = 0;
  if (SDL_GetRendererOutputSize(g_renderer, &ow, &oh) != 0) return {0, 0, 0, 0};
  int pw = 0, ph = 0;
  pictureSize(g_view, g_screenWidth, g_screenHeight, &pw, &ph);
  return fitPicture(ow, oh, pw, ph);
}

// Shows the texture (the last frame presented, at the size it has in the
// window) on the window.
void redraw() {
  if (!g_renderer || !g_texture) return;
  int ow = 0, oh = 0;
  if (SDL_GetRendererOutputSize(g_renderer, &ow, &oh) != 0) return;
  PictureRect r = pictureRect();
  if (r.width != g_textureWidth || r.height != g_textureHeight) return;
  // The bars around the picture; a picture over the whole window covers
  // everything by itself.
  if (r.x != 0 || r.y != 0 || r.width != ow || r.height != oh) {
    SDL_SetRenderDrawColor(g_renderer, 0, 0, 0, 255);
    SDL_RenderClear(g_renderer);
  }
  SDL_Rect dst{r.x, r.y, r.width, r.height};
  SDL_RenderCopy(g_renderer, g_texture, nullptr, &dst);
  SDL_RenderPresent(g_renderer);
}

bool present(const uint16_t* pixels, int width, int height, int pitchBytes) {
  if (!g_renderer) return false;
  // The picture is scaled here, as the stylus maps back (screen_view.h): the
  // texture has the picture's size in the window and is copied 1:1.
  PictureRect r = pictureRect();
  if (r.width <= 0 || r.height <= 0) return false;
  if (!g_texture || g_textureWidth != r.width || g_textureHeight != r.height) {
    if (g_texture) SDL_DestroyTexture(g_texture);
    g_texture = SDL_CreateTexture(g_renderer, kTextureFormat, SDL_TEXTUREACCESS_STREAMING, r.width, r.height);
    g_textureWidth = g_texture ? r.width : 0;
    g_textureHeight = g_texture ? r.height : 0;
    if (!g_texture) return false;
  }
  // Straight into the texture's memory: one pass turns and scales the frame.
  void* texels = nullptr;
  int texPitch = 0;
  if (SDL_LockTexture(g_texture, nullptr, &texels, &texPitch) != 0) return false;
  drawPicture(g_view, pixels, width, height, pitchBytes, static_cast<uint16_t*>(texels), texPitch, r.width, r.height);
  SDL_UnlockTexture(g_texture);
  redraw();
  ++g_framesPresented;
  if (g_closeAfterFrames > 0 && g_framesPresented == g_closeAfterFrames) {
    std::fprintf(stderr, "nightfold: %d frames presented, closing\n", g_framesPresented);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
  }
  return true;
}

// The notice's frame (black, red text) is presented by the shell; the text
// also goes to the window title.
void notice(const std::u16string& text) {
  if (g_window) SDL_SetWindowTitle(g_window, (g_title + " - " + toUtf8(text)).c_str());
}

uint32_t virtualKeyOf(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<uint32_t>('A' + (key - SDLK_a));
  if (key >= SDLK_0 && key <= SDLK_9) return static_cast<uint32_t>('0' + (key - SDLK_0));
  if (key >= SDLK_F1 && key <= SDLK_F12) return vk::kF1 + static_cast<uint32_t>(key - SDLK_F1);
  switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return vk::kEnter;
    case SDLK_ESCAPE:
      return vk::kEscape;
    case SDLK_HOME:
      return vk::kHome;
    case SDLK_LEFT:
      return vk::kLeft;
    case SDLK_UP:
      return vk::kUp;
    case SDLK_RIGHT:
      return vk::kRight;
    case SDLK_DOWN:
      return vk::kDown;
    case SDLK_LGUI:
      return vk::kWinLeft;
    case SDLK_RGUI:
      return vk::kWinRight;
    case SDLK_SPACE:
      return 32;
    case SDLK_ASTERISK:
    case SDLK_KP_MULTIPLY:
      return '*';
    case SDLK_HASH:
      return '#';
    default:
      return 0;
  }
}

// The stylus at a window point: the screen point it shows. A press on a
// bar beside the picture is no press; once pressed, the stylus follows the
// mouse to the picture's edge.
void postStylus(Msg kind, int wx, int wy) {
  int ww = 0, wh = 0, x = 0, y = 0;
  SDL_GetWindowSize(g_window, &ww, &wh);
  const bool pressing = kind == Msg::StylusDown;
  if (pressing && g_stylusDown) return;
  if (!pressing && !g_stylusDown) return;
  if (!windowToScreen(g_view, g_screenWidth, g_screenHeight, ww, wh, wx, wy, !pressing, &x, &y)) return;
  g_stylusDown = kind != Msg::StylusUp;
  postMessage(Message{kind, 0, packPoint(x, y)});
}

// The window's contents were lost (covered, minimised, resized): the last
// frame again (the game presents nothing while it is not in front), drawn
// anew when the window's size changed.
void refresh() {
  if (!g_renderer || !g_texture) return;
  PictureRect r = pictureRect();
  if (r.width != g_textureWidth || r.height != g_textureHeight) {
    presentLastFrameAgain();
  } else {
    redraw();
  }
}

void windowEvent(const SDL_WindowEvent& e) {
  switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE:
      postMessage(Message{Msg::Close, 0, 0});
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      g_minimiseAskedAt = 0;
      windowFocusChanged(true);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      // The window manager took the window away (or another one came in
      // front): the minimise, if one was asked, did its work.
      g_minimiseAskedAt = 0;
      windowFocusChanged(false);
      refresh();
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
      g_minimiseAskedAt = 0;
      break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
      refresh();
      break;
    default:
      break;
  }
}

void collectInput() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        postMessage(Message{Msg::Close, 0, 0});
        break;
      case SDL_WINDOWEVENT:
        windowEvent(e.window);
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        if (uint32_t key = virtualKeyOf(e.key.keysym.sym)) {
          postMessage(Message{e.type == SDL_KEYDOWN ? Msg::KeyDown : Msg::KeyUp, key, 0});
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        postStylus(Msg::StylusDown, e.button.x, e.button.y);
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        postStylus(Msg::StylusUp, e.button.x, e.button.y);
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        postStylus(Msg::StylusMove, e.motion.x, e.motion.y);
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERUP:
      case SDL_FINGERMOTION: {
        int w = 0, h = 0;
        SDL_GetWindowSize(g_window, &w, &h);
        int x = static_cast<int>(e.tfinger.x * static_cast<float>(w));
        int y = static_cast<int>(e.tfinger.y * static_cast<float>(h));
        postStylus(e.type == SDL_FINGERDOWN ? Msg::StylusDown : e.type == SDL_FINGERUP ? Msg::StylusUp : Msg::StylusMove,
                   x, y);
        break;
      }
      default:
        break;
    }
  }
  checkMinimiseTookEffect();
}

// Full screen only when asked for (NIGHTFOLD_FULLSCREEN=1): on a desktop the
// window keeps its size.
void fullScreen(bool on) {
  const char* wanted = std::getenv("NIGHTFOLD_FULLSCREEN");
  if (!g_window || !wanted || std::strcmp(wanted, "1") != 0) return;
  SDL_SetWindowFullscreen(g_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

int askYesNo(const std::u16string& text, const std::u16string& title) {
  std::string message = toUtf8(text);
  std::string caption = toUtf8(title);
  const SDL_MessageBoxButtonData buttons[] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kAnswerYes, "Yes"},
      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kAnswerNo, "No"},
  };
  SDL_MessageBoxData data{};
  data.flags = SDL_MESSAGEBOX_INFORMATION;
  data.window = g_window;
  data.title = caption.c_str();
  data.message = message.c_str();
  data.numbuttons = 2;
  data.buttons = buttons;
  int answer = kAnswerNo;
  if (SDL_ShowMessageBox(&data, &answer) != 0 || answer < 0) return kAnswerNo;
  return answer;
}

bool openUrl(const std::u16string& url) { return spawnProgram("xdg-open", toUtf8(url)); }

const WindowBackendOps kOps = {
    "sdl", open, closeWindow, screenSize, show, raise, present, notice, collectInput, fullScreen, askYesNo, openUrl,
    /*presentsOnAnyThread=*/false, /*asksOnAnyThread=*/false,
};

}  // namespace

const WindowBackendOps& sdlWindowOps() { return kOps; }

}  // namespace platform

namespace platform::sdltest {

bool injectMouse(Mouse kind, int x, int y) {
  if (!g_window) return false;
  SDL_Event e{};
  if (kind == Mouse::Move) {
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = SDL_GetWindowID(g_window);
    e.motion.x = x;
    e.motion.y = y;
    e.motion.state = SDL_BUTTON_LMASK;
  } else {
    e.type = kind == Mouse::Down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = SDL_GetWindowID(g_window);
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = kind == Mouse::Down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
  }
  return SDL_PushEvent(&e) == 1;
}

bool injectKey(uint32_t virtualKey, bool down) {
  if (!g_window) return false;
  SDL_Keycode key = 0;
  if (virtualKey == vk::kEscape) key = SDLK_ESCAPE;
  if (virtualKey == vk::kHome) key = SDLK_HOME;
  if (virtualKey >= vk::kF1 && virtualKey < vk::kF1 + 12) key = SDLK_F1 + static_cast<SDL_Keycode>(virtualKey - vk::kF1);
  if (key == 0) return false;
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.windowID = SDL_GetWindowID(g_window);
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = key;
  return SDL_PushEvent(&e) == 1;
}

bool injectMinimised() {
  if (!g_window) return false;
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = SDL_GetWindowID(g_window);
  e.window.event = SDL_WINDOWEVENT_MINIMIZED;
  return SDL_PushEvent(&e) == 1;
}

bool resizeWindow(int width, int height) {
  if (!g_window) return false;
  SDL_SetWindowSize(g_window, width, height);
  return true;
}

bool readWindow(std::vector<uint32_t>* pixels, int* width, int* height) {
  if (!g_renderer || SDL_GetRendererOutputSize(g_renderer, width, height) != 0) return false;
  pixels->assign(static_cast<size_t>(*width) * *height, 0);
  if (SDL_RenderReadPixels(g_renderer, nullptr, SDL_PIXELFORMAT_RGB888, pixels->data(), *width * 4) != 0) return false;
  for (uint32_t& p : *pixels) p &= 0xFFFFFF;
  return true;
}

}  // namespace platform::sdltest
