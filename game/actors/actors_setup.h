#pragma once
// Installs the static initialisers of the level objects (CEnemy's speech
// bubble, CActor's tables) into the start-up sequence.
void installGameActors();
