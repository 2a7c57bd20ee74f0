// The brand in the header: the "Q" mark drawn as shapes, so no font draws it, and the words
// set as page text beside it. The words sit in a row with a gap, so a fallback font of
// another width moves them apart rather than over each other.
export function BrandMark({ className }: { className?: string }) {
  return (
    <svg viewBox="0 0 32 32" aria-hidden="true" className={className}>
      <rect width="32" height="32" rx="7" fill="#0c164d" />
      <circle cx="15.5" cy="15" r="7" fill="none" stroke="#fff" strokeWidth="3" />
      <path d="m18.5 19 5 5" stroke="#fff" strokeWidth="3" strokeLinecap="round" />
    </svg>
  );
}

export function BrandLogo() {
  return (
    <span role="img" aria-label="Quelvora POS" className="flex h-7 items-center gap-2">
      <BrandMark className="size-7 shrink-0" />
      <span className="flex items-baseline gap-1.5 font-display leading-none whitespace-nowrap">
        <span className="text-xl font-bold tracking-wide text-[#0c164d]">Quelvora</span>
        <span className="text-xs font-semibold text-[#1d4ed8]">POS</span>
      </span>
    </span>
  );
}
