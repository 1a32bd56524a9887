// Where a datafile's bytes come from and go to: the File interface and its exception FileError,
// files in memory and on disk, the FileIo beneath every storage, and the embedded datafile's
// resources (ResourceProvider, FolderResources) with the stream that reads them (ResourceStream,
// whose chunks a ChunkExpander may expand ahead on worker threads) and the packer that writes them.
#pragma once

#include "engine/io/chunk_codec.h"
#include "engine/io/chunk_expander.h"
#include "engine/io/chunk_packer.h"
#include "engine/io/file.h"
#include "engine/io/file_error.h"
#include "engine/io/file_io.h"
#include "engine/io/folder_resources.h"
#include "engine/io/gap_list.h"
#include "engine/io/memory_file.h"
#include "engine/io/posix_file.h"
#include "engine/io/resource_provider.h"
#include "engine/io/resource_stream.h"
