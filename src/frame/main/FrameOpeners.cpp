#include "main/FrameOpeners.h"

#include "program/Openers.h"
#include "style/LineStyle.h"

namespace zano {

void FrameOpenersFill() { Openers().ChartData.GrphStyleInit = [] { GrphStyleInit(); }; }

}  // namespace zano
