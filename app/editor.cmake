# The editor's windows, as a library the widget tests link, and its executable.
