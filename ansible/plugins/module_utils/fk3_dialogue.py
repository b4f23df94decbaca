# The installer's dialogue as the module meets it: the keys that answer it
# for one installation, and, when a run stops in it, the words on its
# screens that say why. The installer has no options of its own: a scripted
# run types what a person would, and the script has to hold in every
# situation the run may meet, because it cannot look at the screen before
# it types. Afterwards the run's storyboard (--screens) shows what it met.

from __future__ import absolute_import, division, print_function

__metaclass__ = type

# The installer's fields clear with Alt+C; Enter accepts a field, answers
# the disk prompt and the completion message.
CLEAR_FIELD = "{Alt+C}"
ENTER = "{Enter}"
PRODUCT_DRIVE = "A"  # the module always puts the product disk in A:

QUESTION = "Do you wish to install the program in this directory? (Y/N)"
CREATE_FAILED = "Unable to create directory.  Please re-enter the target pathname."

# Storyboard names of the screens (the program's manual lists them).
TARGET_SCREEN = "target"
QUESTION_SCREEN = "question"
CREATE_FAILED_SCREEN = "create-failed"
# The target screen shows its refusals on rows 23 and 24.
MESSAGE_ROWS = (23, 24)


class UntypableDirectory(ValueError):
    """A directory the key script cannot type as given."""


def typed_text(text):
    """The key-script notation that types `text` as it is: a brace opens a
    key name, so it is doubled; control characters cannot be typed into a
    field (a line break in a script types nothing), so they are refused
    rather than dropped, which would install somewhere else."""
    for character in text:
        if ord(character) < 0x20 or ord(character) == 0x7F:
            raise UntypableDirectory(
                "holds the control character U+%04X, which cannot be typed into the "
                "installer's field" % ord(character))
    return text.replace("{", "{{")


def install_keys(directory, overwrite):
    """The key script of one installation into `directory` (a DOS path).

    After the path the installer either asks its question (the directory
    exists) or creates the directory and goes on to the source drive field.
    The answer is typed next in both cases; where no question came it lands
    in the source drive field, which is cleared before the product drive is
    typed, so the same keys install whether the question comes or not. The
    directory can appear or go between the module's look and the run, so
    nothing else would be safe.

    Every other way leaves the run in the target field, where the keys that
    follow clear it and type a bare drive letter, which the installer
    refuses, so the run ends (the script runs out) without installing
    anywhere: after the answer N (overwrite false), which draws a fresh
    target screen; after a directory that cannot be created, whose "Press a
    key" takes the answer; after a refusal of the path itself, where the
    answer is typed into the field. Were the fresh field left as it is
    drawn, the next Enter would accept its default, C:\\FK3.
    """
    answer = "Y" if overwrite else "N"
    return "".join([
        CLEAR_FIELD, typed_text(directory), ENTER,
        answer,
        CLEAR_FIELD, PRODUCT_DRIVE, ENTER,  # the source drive field
        ENTER,  # "Insert the FolioKeeperSuite 3 disk in Drive A: and Press a key..."
        ENTER,  # "Copying Complete!  Press a key to continue with installation."
    ])


def first_refusal(storyboard):
    """The installer's message about the path the module typed: the first
    words on the target screen's message rows before the run left that
    screen, or None. Later ones answer the keys typed after it."""
    for name, lines in storyboard:
        if name != TARGET_SCREEN:
            return None
        words = [lines[row - 1].strip() for row in MESSAGE_ROWS if row <= len(lines)]
        words = [text for text in words if text]
        if words:
            return " ".join(words)
    return None


def why_stopped(storyboard, directory):
    """Why a run whose key script ran out installed nothing, from its
    storyboard (pairs of a screen's name and its text lines, in order);
    None where the storyboard shows nothing the program's own message
    does not say."""
    names = [name for name, _ in storyboard]
    refusal = first_refusal(storyboard)
    if refusal is not None:
        return "the installer refused %s: \"%s\"" % (directory, refusal)
    if QUESTION_SCREEN in names:
        return ("%s already exists and overwrite is false: the installer's question \"%s\" was "
                "answered N and nothing was installed" % (directory, QUESTION))
    if CREATE_FAILED_SCREEN in names:
        return "%s could not be created: the installer said \"%s\"" % (directory, CREATE_FAILED)
    return None
