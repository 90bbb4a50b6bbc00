/*
 * Runs the application through InitInstance and then exits with 0 regardless.
 */
#include "app/rename_app.h"

int main(int argc, char** argv) {
    tolvane::app::CRenameApp app(argc, argv);
    app.InitInstance();
    return 0;
}
