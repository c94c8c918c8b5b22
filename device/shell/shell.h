#pragma once
// The program's shell: the entry point, the window procedure, the main
// loop's helpers, pause and resume through power and orientation changes,
// the volume keys, the stylus scale, the localized native texts and the
// final clean-up. Everything here runs on the first thread unless said
// otherwise.

#include <cstdint>
#include <string>

#include "platform/window.h"

// ---- Shell globals --------------------------------------------------------

class Application;

extern int32_t g_wantedOrientation;
extern uint8_t g_smoothBlit;
extern uint8_t g_logToFile;
extern uint8_t g_windowActive;
extern uint8_t g_cleanupDone;
extern Application* g_application;
extern int32_t g_restoreOrientation;
extern uint8_t g_orientationEcho;
extern uint32_t g_imeVirtualKey;
extern std::u16string g_moduleDirectory;
extern uint8_t g_grabSystemKeys;
extern uint8_t g_watchOrientation;
extern float g_touchScaleX;
extern float g_touchScaleY;

// The window's class and title.
extern const char* const kWindowClass;
extern const char* const kWindowTitle;

// ---- Entry, window, clean-up ----------------------------------------------

// The entry point: the process's exit code (0 after a normal end or a
// second start, -1 when the window or the display cannot be opened,
// kArchiveUnusableExitCode when the archive check is on and finds the
// resource archive unusable).
int nightfoldMain();
constexpr int kArchiveUnusableExitCode = 1;
// nightfoldMain in two halves: start-up up to the main loop (false when the
// program ends there, with its exit code), then the main loop and the final
// clean-up (the exit code).
bool shellStartup(int* exitCode);
int shellMainLoop();
void getModuleDirectory();
bool initInstance();
// The final clean-up; its body runs once.
void shutdownCleanup();

// ---- Window procedure and input -------------------------------------------

void windowProc(const platform::Message& message);
// Virtual key to key code: F1 -6, F2 -7, letters unchanged; Enter, arrows,
// digits, F8 and F9 -999; others unchanged.
int32_t mapVirtualKey(uint32_t virtualKey);
bool isSystemKey(int32_t code);
// Scales a stylus point by the touch factors (floor(v * f + 0.5)).
void scaleTouchPoint(int32_t* x, int32_t* y);

int32_t getDisplayOrientation();
void setDisplayOrientation(int32_t orientation);
void startPowerNotifications();
void stopPowerNotifications();
void readPowerNotifications();
// True when the display has the wanted orientation (resuming the game if it
// was paused); otherwise pauses, shows the please-wait screen and asks for
// the wanted orientation.
bool checkOrientation();
void showPleaseWaitScreen();
bool isForeground();
// Dispatches every queued message. False when the quit message was met:
// the application has then been torn down and the exit code recorded.
bool pumpMessages();
// The exit code the quit message carried (0 when none came).
uint32_t quitExitCode();

// One turn of the main loop followed by a sleep; nothing calls it.
void processEvents(uint32_t milliseconds);

// Canvas repaint: paints the current Displayable and presents the screen,
// only while the window is in front and no orientation change is pending.
// Two repaints never overlap: one asked while another runs is skipped.
void repaintScreen();

// ---- Localized texts -------------------------------------------------------

void initLocalizedTexts(int32_t languageId);
// Entry 0..8 of the chosen language; "NULL" for any other index.
const char16_t* getLocalizedText(int32_t index);
// The chosen language: 0 English, 1 Czech, 2 German, 3 Spanish, 4 French,
// 5 Portuguese. The game's own native texts follow the same choice.
int32_t localizedLanguage();
constexpr int32_t kLocalizedLanguages = 6;

// ---- Seams for tests and the program ---------------------------------------

// The heap sizes start-up gives the runtime (the defaults unless set).
void setRuntimeHeapSizes(int32_t objectHeapSize, int32_t dataHeapSize);
// The display type start-up opens ("GDI" unless set).
void setStartupDisplayType(const char16_t* name);
// Whether start-up looks at the resource archive before it opens the window
// (device/shell/archive_check.h; off unless set: the program sets it).
void setStartupArchiveCheck(bool check);
// Whether start-up, once it knows it is the only running copy, lets the
// NIGHTFOLD_LOG setting move the debug log to its file
// (platform::routeDebugLog; without the setting it stays on standard
// output); off unless set: the program sets it.
void setStartupLogRouting(bool route);
// Sleeps as a parked managed thread (a collection never waits for it).
void sleepParked(uint32_t milliseconds);
