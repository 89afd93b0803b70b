#pragma once

// Makes SIGINT and SIGTERM end the program through its normal path (camera stopped,
// parameters saved, settings written). Open dialogs are closed first: each runs an event
// loop of its own, which would hold the quit back until someone answered it.
void quitEventLoopOnTerminationSignals();

// True once a termination signal was taken, also one that came while a dialog ran before
// the program's event loop, when there was no loop yet to end.
bool terminationRequested();
