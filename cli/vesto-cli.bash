# bash completion of vesto-cli: its commands, options, model names and other
# values. The program itself says what fits where the cursor is
# ("vesto-cli __complete WORDS..."), so new commands complete at once.
_vesto_cli() {
    local current=${COMP_WORDS[COMP_CWORD]}
    local -a words
    mapfile -t words < <("${COMP_WORDS[0]}" __complete "${COMP_WORDS[@]:1:COMP_CWORD}" 2>/dev/null)
    if [[ ${#words[@]} -eq 1 && ${words[0]} == ":files" ]]; then
        compopt -o filenames 2>/dev/null
        mapfile -t COMPREPLY < <(compgen -f -- "$current")
    else
        COMPREPLY=("${words[@]}")
    fi
}
complete -F _vesto_cli vesto-cli
