#pragma once
// Whether the device classes the game object stands on are in the build:
// the Canvas and Display, the MIDlet base and the shell that starts it (the
// build defines NF_GAME_HAS_SHELL when the shell's library exists). Until
// they are, CGame is a plain Object, and the game thread, the paint entry,
// the focus changes and the MIDlet VantoNFD are left out of the build.
#ifndef NF_GAME_HAS_SHELL
#define NF_GAME_HAS_SHELL 0
#endif
