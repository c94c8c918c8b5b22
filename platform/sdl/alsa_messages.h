#pragma once
// The ALSA library's own messages ("ALSA lib pcm.c:2666:(snd_pcm_open_noupdate)
// Unknown PCM default" and the like). SDL's audio uses the library when it
// tries the ALSA driver, and left alone the library writes them to standard
// error: on a machine without a sound device, a handful at every start.
// They are a developer's, not the player's.

namespace platform {

// Opens the ALSA library in the process (the one instance SDL uses too,
// whether SDL linked it or opens it later) and gives it a message handler
// that writes each message as one line of the debug log, in the library's
// own wording. Once per process; the library stays loaded, so the handler
// outlives SDL closing and reopening its audio. Without the library nothing
// happens (SDL cannot use ALSA either).
void sendAlsaMessagesToDebugLog();

}  // namespace platform
