#pragma once
// Installs what the io classes give the runtime's start-up: the static
// initialiser of java_lang_System (its print streams and properties), the
// loader of the string-constant pool, and the factories of the io classes
// that can be made by class id.
void installDeviceIo();

class StaticClass;
// Reads "/constants.bin" from the resource archive into the block's pool.
void loadConstantPool(StaticClass* block);
