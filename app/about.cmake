# The About dialog and the help files: sources of tavrenel_app, and the
# files placed beside the editor. Filled in with the Help menu.
