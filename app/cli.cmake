# tavrenel-export: the editor's pipeline without any window.
