#pragma once

// Makes SIGINT and SIGTERM end the event loop, so the program shuts down through its
// normal path (camera stopped, parameters saved, settings written).
void quitEventLoopOnTerminationSignals();
