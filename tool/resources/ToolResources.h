#pragma once

// Makes the program's resource tree (pictures, font, translations) available.
// The tree lives in a static library, whose registration the linker would
// otherwise drop: call once, after the application object exists.
void InitToolResources();
