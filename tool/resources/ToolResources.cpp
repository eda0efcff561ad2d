/*
 * Registers the camvane resource tree compiled into the static library.
 */
#include "ToolResources.h"

#include <QtGlobal>

void InitToolResources() { Q_INIT_RESOURCE(camvane); }
