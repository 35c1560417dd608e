#pragma once

class Project;

namespace ondal {

// The page's project, or null after the warning that there is none: a page that imports
// files asks this before it opens a file dialog.
Project* projectOrWarn(Project* project);

}  // namespace ondal
