# bash completion for fk3-install

# Readline replaces only the text after the last word-break character ('='
# and ':' among them), so a completion built from the whole word drops what
# comes before it.
_fk3_install_trim() {
    local word=$1 head i
    head=${word%"${word##*[=:]}"}
    [[ -z $head ]] && return
    for i in "${!COMPREPLY[@]}"; do
        COMPREPLY[i]=${COMPREPLY[i]#"$head"}
    done
}

# Files and directories below `path`, each put after `head`.
_fk3_install_paths() {
    local head=$1 path=$2 i
    local cur=$path
    _filedir
    for i in "${!COMPREPLY[@]}"; do
        COMPREPLY[i]=$head${COMPREPLY[i]}
    done
}

# --drive L=PATH[,OPT...]: the letter, then a path, then options after commas.
_fk3_install_drive() {
    local word=$1
    if [[ $word != [A-Za-z]=* ]]; then
        COMPREPLY=($(compgen -P '' -W 'A= B= C= D=' -- "${word^^}"))
        compopt -o nospace
    elif [[ $word == *,* ]]; then
        local head=${word%,*}, last=${word##*,}
        COMPREPLY=($(compgen -P "$head" -W 'floppy readonly size= free= bad=' -- "$last"))
        [[ ${COMPREPLY[0]-} == *= ]] && compopt -o nospace
    else
        _fk3_install_paths "${word:0:2}" "${word:2}"
        compopt -o filenames
    fi
    _fk3_install_trim "$word"
}

_fk3_install() {
    local cur prev words cword split
    _init_completion -s || return

    case $prev in
        --drive)
            _fk3_install_drive "$cur"
            return
            ;;
        --no-disk | --current)
            COMPREPLY=($(compgen -W 'A B C D' -- "${cur^^}"))
            return
            ;;
        --display)
            COMPREPLY=($(compgen -W 'mda hercules cga ega ega-mono ega-std vga vga-mono mcga' \
                -- "$cur"))
            return
            ;;
        --dos-version)
            COMPREPLY=($(compgen -W '2.0 2.1 3.0 3.1 3.2 3.3 4.0 5.0 6.0 6.2 7.0' -- "$cur"))
            return
            ;;
        --screen-format)
            COMPREPLY=($(compgen -W 'text json png' -- "$cur"))
            return
            ;;
        --screen-scale)
            COMPREPLY=($(compgen -W '1 2 3 4 5 6 7 8' -- "$cur"))
            return
            ;;
        --screen-aspect)
            COMPREPLY=($(compgen -W 'native 4:3' -- "$cur"))
            _fk3_install_trim "$cur"
            return
            ;;
        --screen-blink)
            COMPREPLY=($(compgen -W 'visible hidden' -- "$cur"))
            return
            ;;
        --screen-phosphor)
            COMPREPLY=($(compgen -W 'white green amber' -- "$cur"))
            return
            ;;
        --sound)
            if [[ $cur == wav:* ]]; then
                _fk3_install_paths wav: "${cur#wav:}"
                compopt -o filenames
            else
                COMPREPLY=($(compgen -W 'bell off audio wav:' -- "$cur"))
                [[ ${COMPREPLY[0]-} == wav: ]] && compopt -o nospace
            fi
            _fk3_install_trim "$cur"
            return
            ;;
        --keys-file | --screen | --trace | --record | --report)
            _filedir
            return
            ;;
        --screens)
            _filedir -d
            return
            ;;
        --keys | --verify)
            return
            ;;
    esac
    $split && return

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '--drive --no-disk --current --display --dos-version --keys
            --keys-file --screen --screen-format --screen-scale --screen-aspect --screen-blink
            --screen-phosphor --trace --record --sound --screens --report --verify --help
            --version' -- "$cur"))
    fi
} &&
    complete -F _fk3_install fk3-install
