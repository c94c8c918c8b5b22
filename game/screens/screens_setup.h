#pragma once
// Installs the static initialisers of the touch layer and the promotion
// screen into the start-up sequence.
void installGameScreens();
