// The Flash player tests run Ruffle in the real web engine on a real X
// server that the program starts itself (support/web_engine_main.h).
#include "browser/web_engine_setup.h"
#include "support/web_engine_main.h"

int main(int argc, char** argv)
{
    return tavrin::testing::runWebEngineTests(argc, argv, [] { tavrin::prepareWebEngine(); });
}
