/*
 * Defines the plug-in flag the header declares, starting false.
 */
#include "host/AviUtl2Plugin.h"

bool GAviUtl2Plugin = false;
