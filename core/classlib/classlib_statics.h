#pragma once
// Installs the static initialisers of the class library's core classes
// (java_lang_Boolean, java_lang_Runtime) into the start-up sequence.
void installClassLibraryStatics();
