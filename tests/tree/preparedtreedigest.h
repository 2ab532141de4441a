#pragma once

#include "tree/growth/preparedtree.h"

#include <QByteArray>

// Every field of a prepared tree, little-endian, in declaration order; its SHA-256 pins a shape to the bit.
QByteArray serialised(const PreparedTree& tree);
QByteArray digestHex(const PreparedTree& tree);
