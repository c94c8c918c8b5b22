#pragma once
// Installs what the io classes give the runtime's start-up: the static
// initialiser of java_lang_System (its print streams and properties), the
// loader of the string-constant pool, and the factories of the io classes
// that can be made by class id.
void installDeviceIo();

class StaticClass;
// Reads "/constants.bin" from the resource archive into the block's pool.
// A missing resource leaves the block without a pool (class code's
// constants then report "NullPointer"). A resource whose strings cannot all
// be read as its count says (no count, a count its entry cannot hold, a
// string cut short or malformed) is damaged: one line names the archive and
// what is missing, and the result is false (start-up fails).
bool loadConstantPool(StaticClass* block);
