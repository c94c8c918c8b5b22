#pragma once
// Whether the device classes the game object stands on are in the build:
// the Canvas and Display, the MIDlet base and the shell that starts it.
// Until they are, CGame is a plain Object, and the game thread, the paint
// entry, the focus changes and the MIDlet VantoNFD are left out of the build.
#if __has_include("device/lcdui/javax_microedition_lcdui_Canvas.h") && \
    __has_include("device/midlet/javax_microedition_midlet_MIDlet.h") && __has_include("device/shell/application.h")
#define NF_GAME_HAS_SHELL 1
#else
#define NF_GAME_HAS_SHELL 0
#endif
