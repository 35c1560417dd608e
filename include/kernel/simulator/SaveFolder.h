#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ondal {

// The list a save writes last into a simulation folder: every file it wrote, with its size
// and checksum, the iteration and the folder's layout. A folder that does not match its
// list is not what a save left there, and a load refuses it.
struct SaveManifest {
  struct Entry {
    std::string name;
    std::uint64_t size = 0;
    std::uint64_t checksum = 0;
  };
  long long layout = 0;
  std::uint32_t iteration = 0;
  std::vector<Entry> files;  // in name order

  bool lists(const std::string& name) const;
};

extern const char* const kSaveManifestFile;
// The folder inside a simulation folder that a save fills before moving its files in.
extern const char* const kSaveStagingFolder;
// The layout this program writes: 2, the first with a manifest.
constexpr long long kSaveLayout = 2;

// The size and the 64-bit FNV-1a checksum of a file's bytes; false when it cannot be read.
// Any one changed byte changes the checksum.
bool checksumFile(const std::string& path, std::uint64_t& size, std::uint64_t& checksum);

// The manifest of every file in folder (but the manifest), written there; false with the
// reason.
bool writeSaveManifest(const std::string& folder, std::uint32_t iteration, SaveManifest& written,
                       std::string& error);

// The manifest at path; false with the reason when it is damaged.
bool readSaveManifest(const std::string& path, SaveManifest& manifest, std::string& error);

// Every file of the manifest as it lists it: in the first folder of places that holds one
// of its name. False with the reason, naming the file.
bool checkSaveManifest(const std::vector<std::string>& places, const SaveManifest& manifest,
                       std::string& error);

// Moves the staged files of a save into folder, its manifest last, removes the files named
// in obsolete that the new manifest does not list, then the stage. step is asked after each
// move and removal; its false answer stops the commit where it stands (tests only).
bool commitStagedSave(const std::string& folder, const SaveManifest& manifest,
                      const std::vector<std::string>& obsolete, const std::function<bool()>& step,
                      std::string& error);

// A save stopped in folder: a stage with its manifest is a whole save whose moving was cut
// short, which is finished; a stage without one is a save that never became whole, which
// is removed. True when the folder holds no stage any more.
bool recoverStagedSave(const std::string& folder, const std::vector<std::string>& obsolete,
                       std::string& error);

}  // namespace ondal
