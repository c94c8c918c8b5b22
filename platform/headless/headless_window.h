#pragma once
// Test controls of the headless window backend and the records the window
// layer keeps of the shell services.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace platform::headless {

// Back to the start state: 480x800 screen, windows can be made, questions
// answered No, nothing recorded.
void reset();
void setScreenSize(int width, int height);
// The next window creation fails (as if no display could be opened).
void failWindowCreation(bool fail);
// The answer of the next questions (kAnswerYes or kAnswerNo).
void setQuestionAnswer(int answer);
// Each question stays open this long before it is answered (0: answered at
// once); no call from another thread shortens it.
void setQuestionDelay(int milliseconds);
int questionsAsked();
std::u16string lastQuestion();
std::u16string lastQuestionTitle();

// Presented frames.
int framesPresented();
// Waits until at least n frames were presented; false after timeoutMs.
bool waitForFrame(int n, int timeoutMs);
std::vector<uint16_t> lastFrame();
int lastFrameWidth();
int lastFrameHeight();
std::u16string lastNotice();
int noticesShown();

// Shell records.
std::vector<std::string> openedUrls();
std::vector<std::pair<uint32_t, bool>> systemKeys();
std::vector<int> showCommands();
std::vector<uint32_t> fullScreenCalls();
int inputPanelHides();
int taskBarRestores();
// The IME virtual key reported for the next key messages.
void setImeVirtualKey(uint32_t key);
// The user turns the display: the orientation changes; the system's notice
// of it comes later (nothing is posted here).
void rotateDisplay(int orientation);

}  // namespace platform::headless
