/*
 * Holds the guard pattern from program load, before any code runs, and checks it byte by byte; an
 * initializer missing from the list would become zero and count as damage.
 */
#include "console/null_area.h"

namespace console {

unsigned char null_area[null_area_size] = {
    null_area_pattern, null_area_pattern, null_area_pattern, null_area_pattern,
    null_area_pattern, null_area_pattern, null_area_pattern, null_area_pattern,
    null_area_pattern, null_area_pattern, null_area_pattern, null_area_pattern,
    null_area_pattern, null_area_pattern, null_area_pattern, null_area_pattern,
};

bool null_area_intact() {
    for (unsigned char byte : null_area) {
        if (byte != null_area_pattern) return false;
    }
    return true;
}

}  // namespace console
