// The SDL2 window: a streaming RGB565 texture scaled to the window, the
// keyboard as the device's keys, the left mouse button and touch fingers
// as the stylus. Every call here runs on the thread that opened it.

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/window.h"
#include "platform/window_backend.h"

namespace platform {
namespace {

SDL_Window* g_window = nullptr;
SDL_Renderer* g_renderer = nullptr;
SDL_Texture* g_texture = nullptr;
int g_textureWidth = 0, g_textureHeight = 0;
bool g_stylusDown = false;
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
  g_stylusDown = false;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool open(const char* title, int width, int height, std::string* error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    *error = std::string("cannot open the display: ") + SDL_GetError();
    return false;
  }
  g_title = title;
  g_window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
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

void screenSize(int* width, int* height) {
  if (g_window) SDL_GetWindowSize(g_window, width, height);
}

void show(int command) {
  if (!g_window) return;
  if (command == kShowMinimized) {
    SDL_MinimizeWindow(g_window);
  } else if (command == kHide) {
    SDL_HideWindow(g_window);
  } else {
    SDL_ShowWindow(g_window);
    SDL_RestoreWindow(g_window);
  }
}

void raise() {
  if (!g_window) return;
  SDL_ShowWindow(g_window);
  SDL_RestoreWindow(g_window);
  SDL_RaiseWindow(g_window);
}

bool present(const uint16_t* pixels, int width, int height, int pitchBytes) {
  if (!g_renderer) return false;
  if (!g_texture || g_textureWidth != width || g_textureHeight != height) {
    if (g_texture) SDL_DestroyTexture(g_texture);
    g_texture = SDL_CreateTexture(g_renderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!g_texture) return false;
    g_textureWidth = width;
    g_textureHeight = height;
  }
  if (SDL_UpdateTexture(g_texture, nullptr, pixels, pitchBytes) != 0) return false;
  SDL_RenderClear(g_renderer);
  SDL_RenderCopy(g_renderer, g_texture, nullptr, nullptr);
  SDL_RenderPresent(g_renderer);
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

void postStylus(Msg kind, int x, int y) { postMessage(Message{kind, 0, packPoint(x, y)}); }

void collectInput() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        postMessage(Message{Msg::Close, 0, 0});
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) postMessage(Message{Msg::Close, 0, 0});
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) windowFocusChanged(true);
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) windowFocusChanged(false);
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        if (uint32_t key = virtualKeyOf(e.key.keysym.sym)) {
          postMessage(Message{e.type == SDL_KEYDOWN ? Msg::KeyDown : Msg::KeyUp, key, 0});
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        g_stylusDown = true;
        postStylus(Msg::StylusDown, e.button.x, e.button.y);
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !g_stylusDown) break;
        g_stylusDown = false;
        postStylus(Msg::StylusUp, e.button.x, e.button.y);
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || !g_stylusDown) break;
        postStylus(Msg::StylusMove, e.motion.x, e.motion.y);
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERUP:
      case SDL_FINGERMOTION: {
        int w = 0, h = 0;
        SDL_GetWindowSize(g_window, &w, &h);
        int x = static_cast<int>(e.tfinger.x * static_cast<float>(w));
        int y = static_cast<int>(e.tfinger.y * static_cast<float>(h));
        if (e.type == SDL_FINGERDOWN) {
          g_stylusDown = true;
          postStylus(Msg::StylusDown, x, y);
        } else if (e.type == SDL_FINGERUP) {
          g_stylusDown = false;
          postStylus(Msg::StylusUp, x, y);
        } else if (g_stylusDown) {
          postStylus(Msg::StylusMove, x, y);
        }
        break;
      }
      default:
        break;
    }
  }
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
