// The Off-line VEK: a browser for the offline directory of shareware authors, their companies and
// their products.
#include "app/browser_app.h"

int main(int argc, char** argv) {
  vek::BrowserApp app;
  return app.run(argc, argv);
}
