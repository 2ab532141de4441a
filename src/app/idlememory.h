#pragma once

class QQmlEngine;

// Hands back what a closed window leaves behind, so that a process living on in the tray stays small:
// unreachable script objects, compiled QML types that no window uses any more, cached pixmaps, the heap
// pages that all of this freed, and the pages of code that only the window ran.
void releaseIdleMemory(QQmlEngine& engine);

// Before any thread starts: threads share two heap arenas instead of one each (up to eight a core), so that
// what the renderer and the workers leave behind is not spread over arenas that no trim can empty.
void shareHeapArenas();
