#pragma once
// Installs what the game framework gives the runtime's start-up: for now
// CGame's static initialiser as far as the data buffer and the texts need
// it (CGame::staticInitDataAndText).
void installGameFramework();
