import { ChevronLeftIcon, ChevronRightIcon } from "lucide-react";
import { useState } from "react";
import { Button } from "./button";
import { Input } from "./input";

// Previous/next buttons around a page box. The box is read on blur or Enter as a decimal
// integer; anything but a page from 1 to totalPages is undone rather than sent.
export function TablePager({
  page,
  totalPages,
  onPageChange,
}: {
  page: number;
  totalPages: number;
  onPageChange: (page: number) => void;
}) {
  const [text, setText] = useState(String(page));
  const [shownPage, setShownPage] = useState(page);
  if (shownPage !== page) {
    setShownPage(page);
    setText(String(page));
  }
  const commit = () => {
    const next = /^\d+$/.test(text.trim()) ? Number.parseInt(text, 10) : NaN;
    if (next >= 1 && next <= totalPages) onPageChange(next);
    else setText(String(page));
  };
  return (
    <div className="flex items-center justify-end gap-2 text-sm">
      <Button
        variant="outline"
        size="icon"
        aria-label="Página anterior"
        disabled={page <= 1}
        onClick={() => onPageChange(page - 1)}
      >
        <ChevronLeftIcon />
      </Button>
      <span>Página</span>
      <Input
        type="number"
        min={1}
        max={totalPages}
        className="h-8 w-16 text-center"
        aria-label="Número de página"
        value={text}
        onChange={(event) => setText(event.target.value)}
        onBlur={commit}
        onKeyDown={(event) => {
          if (event.key === "Enter") commit();
        }}
      />
      <span>de {totalPages}</span>
      <Button
        variant="outline"
        size="icon"
        aria-label="Página siguiente"
        disabled={page >= totalPages}
        onClick={() => onPageChange(page + 1)}
      >
        <ChevronRightIcon />
      </Button>
    </div>
  );
}
