#pragma once
// Installs the factories of the record-store classes that can be made by
// class id (the store and its enumeration). The stores have no static
// fields and no static initialiser.
void installDeviceRms();
