// A file written in full whose folder could not be synced afterwards.
#include "foundation/filesyncerror.h"

FileSyncError::FileSyncError() { setWhat("Undocumented file sync error"); }
