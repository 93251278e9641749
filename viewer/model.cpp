#include "viewer/model.h"

namespace zel {

int16_t np = 0;
int16_t nl = 0;
Point3* points = nullptr;
Point2* pixel = nullptr;
LineRecord* lines = nullptr;

}  // namespace zel
