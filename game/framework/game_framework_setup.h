#pragma once
// Installs what the game gives the runtime's start-up: the static
// initialisers of the game's classes (the framework's own and those of the
// level objects, the hero and the game screens), each in its fixed place.
// The MIDlet class is installed on its own (installVantoNFD).
void installGameFramework();
