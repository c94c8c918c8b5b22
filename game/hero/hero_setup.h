#pragma once
// Installs the hero's static initialiser into the start-up sequence.
void installGameHero();
