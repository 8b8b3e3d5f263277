#pragma once
// What the program does for the web engine before its QApplication exists:
// the browser's address schemes are made known (the engine reads them only
// then), and the web browser objects of publications become the web
// engine's. The engine itself starts with the first browser object.
namespace tavrin {

// Call once, before QApplication. As root the engine cannot keep its
// sandbox (Chromium refuses to start so): the sandbox is then turned off,
// and the program says so on standard error when the engine starts.
// `headless`: there is no screen (the driver); the engine renders without
// a GPU.
void prepareWebEngine(bool headless = false);

}  // namespace tavrin
