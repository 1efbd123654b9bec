/*
 * Shrinks the pool in place, keeping its order.
 */
#include "drawstate.h"

namespace draw {

void removeOneBased(QList<qint32>& pool, int index) {
    // Later entries each move down one index.
    if (index >= 1 && index <= pool.size()) pool.removeAt(index - 1);
}

}  // namespace draw
